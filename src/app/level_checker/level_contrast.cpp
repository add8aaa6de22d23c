#include "app/level_checker/level_contrast.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <utility>

#include "app/level_checker/level_tree.h"
#include "app/text/text_fit.h"
#include "bimbop/engine/core/transform.h"
#include "engine/ui/active_switch.h"
#include "engine/ui/button.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "puzzles/drag_object.h"

namespace app {

namespace {

using engine::SceneObject;

double Linear(float channel) {
    const double c = std::clamp(static_cast<double>(channel), 0.0, 1.0);
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

std::string Hex(float r, float g, float b) {
    auto byte = [](float channel) {
        return static_cast<unsigned>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255));
    };
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", byte(r), byte(g), byte(b));
    return text;
}

/// Everything drawn after the level (later siblings of it and of each parent) hidden, and
/// the level's texts made clear, while it lives; the level shown. All put back at the end.
class DrawnAlone {
  public:
    /// With `cleared`, the images and texts of those objects and of everything below them are
    /// made clear too.
    explicit DrawnAlone(SceneObject& level, const std::vector<SceneObject*>& cleared = {})
        : level_(level), wasActive_(level.ActiveSelf()) {
        for (SceneObject* object : cleared) {
            ChangeEachInTree(*object, [&](SceneObject& each) {
                if (auto* image = each.GetComponent<engine::Image>()) {
                    images_.emplace_back(image, image->GetColor());
                    image->SetColor(image->GetColor().WithAlpha(0));
                }
                if (auto* text = each.GetComponent<engine::Text>()) {
                    texts_.emplace_back(text, text->GetColor());
                    text->SetColor(text->GetColor().WithAlpha(0));
                }
            });
        }
        for (const engine::Transform* at = &level.GetTransform(); at->Parent() != nullptr;
             at = at->Parent()) {
            const std::vector<engine::Transform*>& siblings = at->Parent()->Children();
            const auto self = std::find(siblings.begin(), siblings.end(), at);
            for (auto later = self + 1; later < siblings.end(); ++later) {
                SceneObject& object = (*later)->Object();
                if (object.ActiveSelf()) {
                    hidden_.push_back(&object);
                }
            }
        }
        std::vector<std::pair<engine::Transform*, Placement>> placements;
        ChangeEachInTree(level, [&](SceneObject& object) {
            if (auto* text = object.GetComponent<engine::Text>()) {
                texts_.emplace_back(text, text->GetColor());
                text->SetColor(text->GetColor().WithAlpha(0));
            }
            engine::Transform& transform = object.GetTransform();
            placements.emplace_back(
                &transform, Placement{transform.LocalPosition(), transform.LocalEulerAngles(),
                                      transform.LocalScale()});
        });
        for (SceneObject* object : hidden_) {
            object->SetActive(false);
        }
        level.SetActive(true);
        // Shown, components may start moving things in (an answer growing from nothing): the
        // picture is of the level as its file places it.
        for (const auto& [transform, placed] : placements) {
            transform->SetLocalPosition(placed.position);
            transform->SetLocalEulerAngles(placed.rotation);
            transform->SetLocalScale(placed.scale);
        }
    }
    ~DrawnAlone() {
        level_.SetActive(wasActive_);
        for (SceneObject* object : hidden_) {
            object->SetActive(true);
        }
        // Backwards: a text cleared twice gets its first colour back last.
        for (auto text = texts_.rbegin(); text != texts_.rend(); ++text) {
            text->first->SetColor(text->second);
        }
        for (const auto& [image, colour] : images_) {
            image->SetColor(colour);
        }
    }
    DrawnAlone(const DrawnAlone&) = delete;
    DrawnAlone& operator=(const DrawnAlone&) = delete;

  private:
    struct Placement {
        engine::Vector3 position;
        engine::Vector3 rotation;
        engine::Vector3 scale;
    };

    SceneObject& level_;
    bool wasActive_;
    std::vector<SceneObject*> hidden_;
    std::vector<std::pair<engine::Text*, engine::Color>> texts_;
    std::vector<std::pair<engine::Image*, engine::Color>> images_;
};

struct PixelBox {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

/// Where the text's lines lie in the picture of a screen `rows` high (whose rows run from the
/// top, while the camera's screen points count up from the bottom), as the window lays them out.
PixelBox LinesOnScreen(const SceneObject& object, const engine::Text& text,
                       const engine::Camera& camera, int rows, FontMetrics& metrics) {
    const Box world = WorldBox(object, text.Size());
    const engine::Vector2 a = camera.WorldToScreen(world.low);
    const engine::Vector2 b = camera.WorldToScreen(world.high);
    const float left = std::min(a.x, b.x);
    const float top = static_cast<float>(rows) - std::max(a.y, b.y);
    const float width = std::abs(b.x - a.x);
    const float height = std::abs(b.y - a.y);
    if (text.Size().y <= 0 || height <= 0) {
        return {};
    }
    const TextPixels box = TextPixelsAt(text.FontSize(), text.Size(), height / text.Size().y);
    if (box.pixelSize < 1) {
        return {};
    }
    const TextFit fit = FitText(metrics, text.GetText(), box);
    const auto lines = static_cast<float>(fit.extent.width);
    const auto tall = static_cast<float>(fit.extent.height);
    const auto alignment = static_cast<int>(text.Alignment());
    auto start = [](int third, float room, float used) {
        return third == 0 ? 0 : third == 1 ? (room - used) / 2 : room - used;
    };
    const float x = left + start(alignment % 3, width, lines);
    const float y = top + start(alignment / 3, height, tall);
    return {static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)),
            static_cast<int>(std::ceil(x + lines)), static_cast<int>(std::ceil(y + tall))};
}

/// The median colour of the pixels in `box`, by luminance.
struct Behind {
    float r = 0;
    float g = 0;
    float b = 0;
    double luminance = 0;
};

std::optional<Behind> MedianBehind(const ScreenPixels& screen, const PixelBox& box) {
    // Each pixel's luminance with its place, to take the median of.
    std::vector<std::pair<double, std::size_t>> behind;
    for (int y = std::max(0, box.top); y < std::min(screen.height, box.bottom); ++y) {
        for (int x = std::max(0, box.left); x < std::min(screen.width, box.right); ++x) {
            const std::size_t at =
                (static_cast<std::size_t>(y) * static_cast<std::size_t>(screen.width) +
                 static_cast<std::size_t>(x)) *
                4;
            behind.emplace_back(
                RelativeLuminance(screen.rgba[at] / 255.0f, screen.rgba[at + 1] / 255.0f,
                                  screen.rgba[at + 2] / 255.0f),
                at);
        }
    }
    if (behind.empty()) {
        return std::nullopt;
    }
    const auto middle = behind.begin() + static_cast<std::ptrdiff_t>(behind.size() / 2);
    std::nth_element(behind.begin(), middle, behind.end());
    const std::size_t at = middle->second;
    return Behind{screen.rgba[at] / 255.0f, screen.rgba[at + 1] / 255.0f,
                  screen.rgba[at + 2] / 255.0f, middle->first};
}

/// A control the player presses (not a piece to drag), drawn as a plain shape: measured by its
/// own colour.
bool IsPlainControl(const SceneObject& object) {
    const auto* image = object.GetComponent<engine::Image>();
    constexpr float kMostlyOpaque = 0.5f;
    return image != nullptr && image->Enabled() && image->Sprite().empty() &&
           image->GetColor().a >= kMostlyOpaque &&
           object.GetComponent<bimbop::DragObject>() == nullptr &&
           (object.GetComponent<engine::Button>() != nullptr ||
            object.GetComponent<engine::EventTrigger>() != nullptr);
}

/// Whether a picture from the art folder is drawn on the control: the player then sees it by
/// its picture, which carries its own outline, rather than by the card under it.
bool CarriesPicture(const SceneObject& control) {
    bool found = false;
    ForEachInTree(control, [&](const SceneObject& object) {
        const auto* image = object.GetComponent<engine::Image>();
        found = found || (&object != &control && image != nullptr && !image->Sprite().empty() &&
                          ShownInFile(object, control));
    });
    return found;
}

/// The plain controls shown while the level plays: its own, and those beside the levels
/// (the Hint button, the sound and music controls), leaving out the pages and panels that
/// cover the level (objects with an ActiveSwitch).
std::vector<SceneObject*> ControlsInPlay(SceneObject& level) {
    std::vector<SceneObject*> controls;
    ChangeEachInTree(level, [&](SceneObject& object) {
        if (IsPlainControl(object) && ShownInFile(object, level) && !CarriesPicture(object)) {
            controls.push_back(&object);
        }
    });
    const engine::Transform* parent = level.GetTransform().Parent();
    for (const engine::Transform* at = parent; at != nullptr && at->Parent() != nullptr;
         at = at->Parent()) {
        for (engine::Transform* sibling : at->Parent()->Children()) {
            SceneObject& beside = sibling->Object();
            if (sibling == at || !beside.ActiveSelf() ||
                beside.GetComponent<engine::ActiveSwitch>() != nullptr) {
                continue;
            }
            ChangeEachInTree(beside, [&](SceneObject& object) {
                if (IsPlainControl(object) && ShownInFile(object, beside) &&
                    !CarriesPicture(object)) {
                    controls.push_back(&object);
                }
            });
        }
    }
    return controls;
}

/// Where the box lies in the picture of a screen `rows` high (rows from the top).
PixelBox BoxOnScreen(const Box& world, const engine::Camera& camera, int rows) {
    const engine::Vector2 a = camera.WorldToScreen(world.low);
    const engine::Vector2 b = camera.WorldToScreen(world.high);
    return {static_cast<int>(std::floor(std::min(a.x, b.x))),
            static_cast<int>(std::floor(static_cast<float>(rows) - std::max(a.y, b.y))),
            static_cast<int>(std::ceil(std::max(a.x, b.x))),
            static_cast<int>(std::ceil(static_cast<float>(rows) - std::min(a.y, b.y)))};
}

std::vector<std::string> ControlContrastProblems(SceneObject& level, const engine::Camera& camera,
                                                 const ScreenPainter& paint) {
    const std::vector<SceneObject*> controls = ControlsInPlay(level);
    if (controls.empty()) {
        return {};
    }
    ScreenPixels screen;
    {
        const DrawnAlone alone(level, controls);
        screen = paint(level.GetWorld());
    }
    std::vector<std::string> problems;
    for (const SceneObject* control : controls) {
        const auto* image = control->GetComponent<engine::Image>();
        // The middle of the shape, inside a circle's outline too: what lies behind it.
        constexpr float kMiddle = 0.6f;
        const std::optional<Behind> behind = MedianBehind(
            screen,
            BoxOnScreen(WorldBox(*control, image->Size() * kMiddle), camera, screen.height));
        if (!behind) {
            continue;
        }
        const engine::Color colour = image->GetColor();
        const float alpha = colour.a;
        const float r = colour.r * alpha + behind->r * (1 - alpha);
        const float g = colour.g * alpha + behind->g * (1 - alpha);
        const float b = colour.b * alpha + behind->b * (1 - alpha);
        const double ratio = ContrastRatio(RelativeLuminance(r, g, b), behind->luminance);
        if (ratio < kLeastContrast) {
            char figure[16];
            std::snprintf(figure, sizeof figure, "%.1f", ratio);
            problems.push_back("'" + control->Path() + "': control in " +
                               Hex(colour.r, colour.g, colour.b) + " stands " + figure +
                               " : 1 against " + Hex(behind->r, behind->g, behind->b) +
                               " behind it, less than 4.5 : 1");
        }
    }
    return problems;
}

}  // namespace

double RelativeLuminance(float r, float g, float b) {
    return 0.2126 * Linear(r) + 0.7152 * Linear(g) + 0.0722 * Linear(b);
}

double ContrastRatio(double luminanceA, double luminanceB) {
    const double lighter = std::max(luminanceA, luminanceB);
    const double darker = std::min(luminanceA, luminanceB);
    return (lighter + 0.05) / (darker + 0.05);
}

std::vector<std::string> LevelContrastProblems(SceneObject& level, const engine::Camera& camera,
                                               const ScreenPainter& paint, FontMetrics& metrics) {
    std::vector<std::pair<const SceneObject*, engine::Color>> texts;
    ForEachInTree(level, [&](const SceneObject& object) {
        const auto* text = object.GetComponent<engine::Text>();
        if (text != nullptr && !text->GetText().empty() && text->GetColor().a > 0 &&
            ShownInFile(object, level)) {
            texts.emplace_back(&object, text->GetColor());
        }
    });
    ScreenPixels screen;
    {
        const DrawnAlone alone(level);
        screen = paint(level.GetWorld());
    }
    std::vector<std::string> problems = ControlContrastProblems(level, camera, paint);
    for (const auto& [object, colour] : texts) {
        const PixelBox lines = LinesOnScreen(*object, *object->GetComponent<engine::Text>(), camera,
                                             screen.height, metrics);
        const std::optional<Behind> behind = MedianBehind(screen, lines);
        if (!behind) {
            continue;
        }
        const float r = behind->r;
        const float g = behind->g;
        const float b = behind->b;
        // A text drawn see-through shows what is behind it mixed in.
        const float alpha = colour.a;
        const float tr = colour.r * alpha + r * (1 - alpha);
        const float tg = colour.g * alpha + g * (1 - alpha);
        const float tb = colour.b * alpha + b * (1 - alpha);
        const double ratio = ContrastRatio(RelativeLuminance(tr, tg, tb), behind->luminance);
        if (ratio < kLeastContrast) {
            char figure[16];
            std::snprintf(figure, sizeof figure, "%.1f", ratio);
            problems.push_back("'" + object->Path() + "': text '" +
                               object->GetComponent<engine::Text>()->GetText() + "' in " +
                               Hex(colour.r, colour.g, colour.b) + " stands " + figure +
                               " : 1 against " + Hex(r, g, b) + " behind it, less than 4.5 : 1");
        }
    }
    return problems;
}

}  // namespace app
