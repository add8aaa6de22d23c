#include "puzzles/anim_answer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "bimbop/engine/core/world.h"
#include "bimbop/engine/log/log.h"
#include "bimbop/engine/tween/easing.h"
#include "engine/audio/audio_system.h"
#include "engine/input/screen.h"
#include "engine/tween/fluent_tweens.h"
#include "engine/tween/table_tweens.h"
#include "engine/ui/active_switch.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/game_manager.h"
#include "game/hint_reference_object.h"
#include "puzzles/badge_place.h"

namespace bimbop {

namespace {

constexpr float kPunchSeconds = 0.25f;
constexpr engine::Vector3 kScalePunch{0.4f, 0.4f, 0};
constexpr int kVibrato = 10;
constexpr float kElasticity = 1;
/// The sound cues of a right and a wrong answer.
constexpr std::string_view kRightCue = "right";
constexpr std::string_view kWrongCue = "wrong";
/// The scale a mark pops up to.
constexpr double kMarkScale = 2.0;

/// The badge of a mark: its first child, drawn at an offset from the mark's centre.
engine::Transform* BadgeOf(engine::SceneObject* mark) {
    if (mark == nullptr || mark->GetTransform().ChildCount() == 0) {
        return nullptr;
    }
    return &mark->GetTransform().GetChild(0);
}

/// The box of `size` reference pixels centred on the object, as its transforms place it.
BadgeArea DrawnArea(const engine::SceneObject& object, engine::Vector2 size) {
    const engine::Vector3 centre = object.GetTransform().Position();
    const engine::Vector3 scale = object.GetTransform().LossyScale();
    const engine::Vector2 half{std::abs(size.x * scale.x) / 2, std::abs(size.y * scale.y) / 2};
    return {{centre.x - half.x, centre.y - half.y}, {centre.x + half.x, centre.y + half.y}};
}

/// About where a text's lines lie in its box: a bold face's letters are about 0.62 of the
/// size wide and its lines 1.17 of it apart, and a line wider than the box breaks.
BadgeArea TextLinesArea(const engine::SceneObject& object, const engine::Text& text) {
    const auto size = static_cast<float>(text.FontSize());
    const engine::Vector2 box = text.Size();
    float widest = 0;
    float lines = 0;
    auto endLine = [&](std::size_t letters) {
        const float width = 0.62f * size * static_cast<float>(letters);
        widest = std::max(widest, width);
        lines += box.x > 0 ? std::max(1.0f, std::ceil(width / box.x)) : 1;
    };
    std::size_t letters = 0;
    for (const char byte : text.GetText()) {
        if (byte == '\n') {
            endLine(letters);
            letters = 0;
        } else if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80) {
            ++letters;
        }
    }
    endLine(letters);
    const engine::Vector2 block{std::min(box.x, widest), std::min(box.y, 1.17f * size * lines)};
    const auto alignment = static_cast<int>(text.Alignment());
    auto offset = [](int third, float room, float used) {
        return third == 0 ? -(room - used) / 2 : third == 1 ? 0 : (room - used) / 2;
    };
    const engine::Vector2 shift{offset(alignment % 3, box.x, block.x),
                                -offset(alignment / 3, box.y, block.y)};
    BadgeArea area = DrawnArea(object, block);
    const engine::Vector3 scale = object.GetTransform().LossyScale();
    area.low = area.low + engine::Vector2{shift.x * scale.x, shift.y * scale.y};
    area.high = area.high + engine::Vector2{shift.x * scale.x, shift.y * scale.y};
    return area;
}

/// The level object that holds `pos`, else its root.
const engine::SceneObject& LevelOf(const engine::Transform& pos) {
    if (const GameManager* manager = GameManager::instance.Get()) {
        for (const auto& level : manager->levels) {
            if (level && pos.IsChildOf(level->GetTransform())) {
                return *level;
            }
        }
    }
    const engine::Transform* root = &pos;
    while (root->Parent() != nullptr) {
        root = root->Parent();
    }
    return root->Object();
}

void CollectObstacles(const engine::Transform& at, const engine::Transform& pos,
                      const engine::SceneObject* clue, float largest,
                      std::vector<BadgeArea>& obstacles) {
    const engine::SceneObject& object = at.Object();
    if (&object == clue) {
        return;
    }
    const bool insideAnswer = at.IsChildOf(pos);
    const bool aroundAnswer = pos.IsChildOf(at);
    const auto* image = object.GetComponent<engine::Image>();
    const auto* text = object.GetComponent<engine::Text>();
    if (image != nullptr && image->Enabled() && image->GetColor().a > 0 && !insideAnswer &&
        !aroundAnswer) {
        const BadgeArea area = DrawnArea(object, image->Size());
        // A backdrop stays out of the way unless a move shows it (the night falling).
        if ((area.high.x - area.low.x) * (area.high.y - area.low.y) <= largest ||
            object.GetComponent<engine::ActiveSwitch>() != nullptr) {
            obstacles.push_back(area);
        }
    }
    if (text != nullptr && text->Enabled() && text->GetColor().a > 0 && !text->GetText().empty() &&
        !aroundAnswer) {
        obstacles.push_back(TextLinesArea(object, *text));
    }
    for (const engine::Transform* child : at.Children()) {
        CollectObstacles(*child, pos, clue, largest, obstacles);
    }
}

/// What the level around the answered picture draws, for the badge to keep clear of: its
/// pictures (not the answered one, nor backdrops bigger than a quarter of the screen that no
/// move shows) and
/// its texts, the answer's own among them; hidden ones too, which the move may be showing
/// now (the orange that fades in), but not the hint's clue.
std::vector<BadgeArea> BadgeObstacles(const engine::Transform& pos, const BadgeArea& screen) {
    const float largest = (screen.high.x - screen.low.x) * (screen.high.y - screen.low.y) / 4;
    const engine::SceneObject& level = LevelOf(pos);
    const auto* reference = level.GetComponent<HintReferNceObject>();
    std::vector<BadgeArea> obstacles;
    CollectObstacles(level.GetTransform(), pos, reference ? reference->hintObject.Get() : nullptr,
                     largest, obstacles);
    return obstacles;
}

}  // namespace

engine::Handle<AnimAnswer> AnimAnswer::instance;

void AnimAnswer::Awake() {
    instance = engine::MakeHandle(this);
}

void AnimAnswer::PlaceBadge(engine::SceneObject& mark, std::optional<engine::Vector3>& sceneOffset,
                            const engine::Transform& pos) {
    engine::Transform* badge = BadgeOf(&mark);
    if (badge == nullptr) {
        return;
    }
    if (!sceneOffset) {
        sceneOffset = badge->LocalPosition();
    }
    // Beside the answered picture, clear of what the level draws around it, so that what the
    // player chose and what the move revealed stay in sight; the scene's own offset where the
    // answer draws no image.
    const auto* image = pos.Object().GetComponent<engine::Image>();
    const auto* badgeImage = badge->Object().GetComponent<engine::Image>();
    const engine::Transform* parent = mark.GetTransform().Parent();
    const float parentScale = parent != nullptr ? parent->LossyScale().x : 1;
    if (image == nullptr || image->Size().x <= 0 || image->Size().y <= 0 || parentScale == 0) {
        badge->SetLocalPosition(*sceneOffset);
        return;
    }
    const auto toBadge = static_cast<float>(parentScale * kMarkScale);
    const engine::Vector2 badgeSize =
        badgeImage != nullptr ? badgeImage->Size() * toBadge : engine::Vector2{};
    const engine::World& world = mark.GetWorld();
    const engine::Camera& camera = engine::MainCameraOf(world);
    const engine::Vector2 screenLow = camera.ScreenToWorld({0, 0});
    const engine::Vector2 screenHigh = camera.ScreenToWorld(engine::Screen::Size());
    const BadgeArea screen{
        {std::min(screenLow.x, screenHigh.x), std::min(screenLow.y, screenHigh.y)},
        {std::max(screenLow.x, screenHigh.x), std::max(screenLow.y, screenHigh.y)}};
    const engine::Vector2 centre =
        BadgeCentre(DrawnArea(pos.Object(), image->Size()), badgeSize, BadgeObstacles(pos, screen),
                    screen, !image->Sprite().empty());
    const engine::Vector3 at = pos.Position();
    badge->SetLocalPosition(
        {(centre.x - at.x) / toBadge, (centre.y - at.y) / toBadge, sceneOffset->z});
}

void AnimAnswer::TickAnim(engine::Transform& pos, bool isRoate, bool isScale) {
    engine::PlayCue(GetWorld(), kRightCue);
    if (engine::SceneObject* mark = Tick.Get()) {
        PlaceBadge(*mark, tickBadgeOffset_, pos);
    }
    PopUp(Tick, "Tick", pos, isRoate, isScale);
}

void AnimAnswer::WrongAnim(engine::Transform& pos, bool isRoate, bool isScale) {
    engine::PlayCue(GetWorld(), kWrongCue);
    if (engine::SceneObject* mark = Cross.Get()) {
        PlaceBadge(*mark, crossBadgeOffset_, pos);
    }
    PopUp(Cross, "Cross", pos, isRoate, isScale);
}

engine::Routine AnimAnswer::TickAnim1(engine::Transform& pos, bool isRoate, bool isScale) {
    // The reference would dangle if the object went during the wait; a handle notices.
    const engine::Handle<engine::SceneObject> target = pos.Object().GetHandle();
    co_await engine::Wait{1.0};
    if (target) {
        TickAnim(target->GetTransform(), isRoate, isScale);
    }
}

void AnimAnswer::ScaleAnim(engine::Transform& pos) {
    engine::PunchScale(pos, kScalePunch, kPunchSeconds, kVibrato, kElasticity);
}

void AnimAnswer::ScaleAnimObject(engine::SceneObject* pos) {
    if (pos == nullptr) {
        engine::Log::Error("AnimAnswer.ScaleAnim on '" + Object().Path() +
                           "': no object to scale was given");
        return;
    }
    ScaleAnim(pos->GetTransform());
}

void AnimAnswer::PopUp(const engine::Handle<engine::SceneObject>& mark, const char* markField,
                       engine::Transform& pos, bool isRoate, bool isScale) {
    answered_ = pos.Object().GetHandle();
    engine::SceneObject* shown = mark.Get();
    if (shown == nullptr) {
        engine::Log::Error("AnimAnswer on '" + Object().Path() + "': field '" + markField +
                           "' names no object; no mark is shown at '" + pos.Object().Path() + "'");
    } else {
        engine::Transform& markTransform = shown->GetTransform();
        markTransform.SetLocalScale({0, 0, 1});
        markTransform.SetPosition(pos.Position());
        engine::ScaleTo(*shown, {{"x", kMarkScale},
                                 {"y", kMarkScale},
                                 {"time", static_cast<double>(kPunchSeconds)},
                                 {"easetype", engine::Ease::InOutBounce}});
    }
    if (isRoate) {
        const int degrees = GetWorld().GetRandom().Range(-10, 10);
        engine::PunchRotation(pos, {0, 0, static_cast<float>(degrees)}, kPunchSeconds, kVibrato,
                              kElasticity);
    }
    if (isScale) {
        ScaleAnim(pos);
    }
    if (shown != nullptr) {
        shown->SetActive(true);
    }
}

}  // namespace bimbop
