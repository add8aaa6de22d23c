/*
 * Measures how much of the tick or cross lies over what a move revealed, by comparing painted
 * frames pixel by pixel. A RevealBaseline must be built before the move, since it keeps the state
 * at its construction, and is asked afterwards which objects draw something new. BadgeCoverProblem
 * then paints the badge and each such object alone, turns every frame into a mask against a frame
 * with nothing kept, and overlaps the masks.
 */
#include "app/level_checker/level_badge_check.h"

#include <cstdio>
#include <cstdlib>
#include <set>
#include <vector>

#include "app/level_checker/level_tree.h"
#include "bimbop/engine/core/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "puzzles/anim_answer.h"

namespace app {

namespace {

using engine::SceneObject;

// A disabled or fully clear component counts as drawing nothing, and so does an empty text.
// Whether the object is active is left to the callers.
bool Draws(const SceneObject& object) {
    const auto* image = object.GetComponent<engine::Image>();
    const auto* text = object.GetComponent<engine::Text>();
    return (image != nullptr && image->Enabled() && image->GetColor().a > 0) ||
           (text != nullptr && text->Enabled() && text->GetColor().a > 0 &&
            !text->GetText().empty());
}

/// Which pixels of a frame drawn with only some objects differ from one drawn with none.
using Mask = std::vector<bool>;

/// Every image and text of the world made clear but those of `kept` while it lives.
class OnlyDrawn {
  public:
    OnlyDrawn(engine::World& world, const std::set<const SceneObject*>& kept) {
        for (engine::Transform* root : world.Roots()) {
            ChangeEachInTree(root->Object(), [&](SceneObject& object) {
                if (kept.contains(&object)) {
                    return;
                }
                if (auto* image = object.GetComponent<engine::Image>()) {
                    // Saved before it is cleared, since the destructor has only these lists to
                    // restore from.
                    images_.emplace_back(image, image->GetColor());
                    image->SetColor(image->GetColor().WithAlpha(0));
                }
                if (auto* text = object.GetComponent<engine::Text>()) {
                    texts_.emplace_back(text, text->GetColor());
                    text->SetColor(text->GetColor().WithAlpha(0));
                }
            });
        }
    }
    ~OnlyDrawn() {
        for (const auto& [image, colour] : images_) {
            image->SetColor(colour);
        }
        for (const auto& [text, colour] : texts_) {
            text->SetColor(colour);
        }
    }
    OnlyDrawn(const OnlyDrawn&) = delete;
    OnlyDrawn& operator=(const OnlyDrawn&) = delete;

  private:
    // Raw pointers, so the images and texts must still exist when the destructor writes their
    // colours back.
    std::vector<std::pair<engine::Image*, engine::Color>> images_;
    std::vector<std::pair<engine::Text*, engine::Color>> texts_;
};

ScreenPixels PaintOnly(engine::World& world, const std::set<const SceneObject*>& kept,
                       const ScreenPainter& paint) {
    // Lives until paint has returned its pixels, so the colours come back only after the frame is
    // taken.
    const OnlyDrawn only(world, kept);
    return paint(world);
}

Mask DrawnOver(const ScreenPixels& blank, const ScreenPixels& frame) {
    // A channel must differ by more than this: 100 against 124 is no change, 100 against 125 is.
    // One of the three colour channels is enough, and alpha is ignored.
    constexpr int kVisible = 24;
    Mask mask(blank.rgba.size() / 4);
    // Frames of different sizes cannot be compared by index, so the mask stays all false, as if
    // nothing were drawn.
    if (frame.rgba.size() != blank.rgba.size()) {
        return mask;
    }
    for (std::size_t i = 0; i < mask.size(); ++i) {
        for (std::size_t channel = 0; channel < 3; ++channel) {
            if (std::abs(int{frame.rgba[i * 4 + channel]} - int{blank.rgba[i * 4 + channel]}) >
                kVisible) {
                mask[i] = true;
            }
        }
    }
    return mask;
}

/// The badge's object and everything drawn below it.
std::set<const SceneObject*> TreeOf(const SceneObject& object) {
    std::set<const SceneObject*> tree;
    ForEachInTree(object, [&](const SceneObject& each) { tree.insert(&each); });
    return tree;
}

}  // namespace

RevealBaseline::Shown RevealBaseline::Now(const SceneObject& object) {
    const auto* image = object.GetComponent<engine::Image>();
    return {object.ActiveInHierarchy() && Draws(object), image ? image->Sprite() : std::string()};
}

RevealBaseline::RevealBaseline(const SceneObject& level) {
    ForEachInTree(level, [&](const SceneObject& object) { before_[object.Path()] = Now(object); });
}

bool RevealBaseline::Revealed(const SceneObject& object) const {
    const Shown now = Now(object);
    if (!now.drawn) {
        return false;
    }
    const auto found = before_.find(object.Path());
    // A path that was not there before counts as revealed. A drawn text whose words alone changed
    // does not, because its sprite is the same.
    return found == before_.end() || !found->second.drawn || found->second.sprite != now.sprite;
}

const SceneObject* ShownBadge() {
    const bimbop::AnimAnswer* feedback = bimbop::AnimAnswer::instance.Get();
    if (feedback == nullptr) {
        return nullptr;
    }
    // The tick is tried first, so it wins if both marks are active. A mark without children is
    // passed over, since the badge is its first child.
    for (const SceneObject* mark : {feedback->Tick.Get(), feedback->Cross.Get()}) {
        if (mark != nullptr && mark->ActiveInHierarchy() && mark->GetTransform().ChildCount() > 0) {
            return &mark->GetTransform().GetChild(0).Object();
        }
    }
    return nullptr;
}

std::optional<std::string> BadgeCoverProblem(engine::World& world, const SceneObject& level,
                                             const RevealBaseline& before,
                                             const ScreenPainter& paint, std::string_view move) {
    const SceneObject* badge = ShownBadge();
    if (badge == nullptr || !paint) {
        return std::nullopt;
    }
    std::vector<const SceneObject*> revealed;
    ForEachInTree(level, [&](const SceneObject& object) {
        if (before.Revealed(object)) {
            revealed.push_back(&object);
        }
    });
    const bimbop::AnimAnswer* feedback = bimbop::AnimAnswer::instance.Get();
    // Texts of the answered object count even if they were drawn before the move. One listed twice
    // does no harm, as only the largest share is kept.
    if (const SceneObject* answered = feedback ? feedback->Answered().Get() : nullptr) {
        ForEachInTree(*answered, [&](const SceneObject& object) {
            if (object.ActiveInHierarchy() && object.GetComponent<engine::Text>() != nullptr &&
                Draws(object)) {
                revealed.push_back(&object);
            }
        });
    }
    if (revealed.empty()) {
        return std::nullopt;
    }
    const ScreenPixels blank = PaintOnly(world, {}, paint);
    const Mask badgeMask = DrawnOver(blank, PaintOnly(world, TreeOf(*badge), paint));
    std::size_t badgePixels = 0;
    for (const bool drawn : badgeMask) {
        badgePixels += drawn ? 1 : 0;
    }
    // Also keeps the division below from dividing by zero.
    if (badgePixels == 0) {
        return std::nullopt;
    }
    double worst = 0;
    const SceneObject* worstObject = nullptr;
    for (const SceneObject* object : revealed) {
        // Painted without its children, which are judged on their own if they were revealed too.
        const Mask mask = DrawnOver(blank, PaintOnly(world, {object}, paint));
        std::size_t covered = 0;
        std::size_t drawn = 0;
        for (std::size_t i = 0; i < mask.size(); ++i) {
            covered += mask[i] && badgeMask[i] ? 1 : 0;
            drawn += mask[i] ? 1 : 0;
        }
        // A backdrop filling most of the screen (the night falling) lies behind any badge.
        if (drawn > mask.size() / 2) {
            continue;
        }
        // A share of the badge, not of the object: 12 shared pixels of a 200-pixel badge give
        // 0.06, however large the object is.
        const double share = static_cast<double>(covered) / static_cast<double>(badgePixels);
        if (share > worst) {
            worst = share;
            worstObject = object;
        }
    }
    // Exactly the limit still passes: 10 of 200 pixels is 0.05 and gives nothing, while 12 of 200
    // is reported as 6%.
    if (worstObject == nullptr || worst <= kMostBadgeCover) {
        return std::nullopt;
    }
    char figure[16];
    std::snprintf(figure, sizeof figure, "%.0f%%", worst * 100);
    return "after its " + std::string(move) + " the badge '" + badge->Path() + "' covers '" +
           worstObject->Path() + "', which the move revealed, with " + figure +
           " of its pixels (at most " + std::to_string(static_cast<int>(kMostBadgeCover * 100)) +
           "%)";
}

}  // namespace app
