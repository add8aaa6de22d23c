/*
 * Gathers, as lines of text, what would look wrong in one loaded level. LevelLookProblems walks
 * the tree once to look up sprite files and to fit texts, then runs two checks that weigh objects
 * against each other: the hint panel against the clue and the question, and hidden objects against
 * the pictures drawn after them. The checks append to one shared vector, so its lines come out in
 * the order the checks run. The level is only read.
 */
#include "app/level_checker/level_look_check.h"

#include "app/art/sprite_files.h"
#include "app/level_checker/level_tree.h"
#include "app/text/text_fit.h"
#include "bimbop/engine/core/result.h"
#include "bimbop/engine/core/transform.h"
#include "engine/ui/active_switch.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/hint_reference_object.h"
#include "puzzles/drag_object.h"
#include "puzzles/shake_detect.h"

namespace app {

namespace {

using engine::SceneObject;

/// The sprite names an object's components draw or switch to.
std::vector<std::string> SpriteNames(const SceneObject& object) {
    std::vector<std::string> names;
    // Takes the name out of a SetSprite call only when its argument holds a string; for another
    // argument type get_if gives null and the call is passed over.
    auto fromBindings = [&names](const std::vector<engine::Binding>& calls) {
        for (const engine::Binding& call : calls) {
            if (call.operation == "SetSprite") {
                if (const auto* name = std::get_if<std::string>(&call.argument)) {
                    names.push_back(*name);
                }
            }
        }
    };
    for (const auto& component : object.Components()) {
        if (const auto* image = dynamic_cast<const engine::Image*>(component.get())) {
            if (!image->Sprite().empty()) {
                names.push_back(image->Sprite());
            }
        } else if (const auto* shake = dynamic_cast<const bimbop::ShakeDetect*>(component.get())) {
            // An empty name goes back to the image's shape.
            if (!shake->wakeup.empty()) {
                names.push_back(shake->wakeup);
            }
        } else if (const auto* drag = dynamic_cast<const bimbop::DragObject*>(component.get())) {
            fromBindings(drag->onDropped);
        }
    }
    return names;
}

/// Success when the text fits its box, shrunk if need be (FitText), at every checked scale;
/// else why not.
engine::Status CheckTextFits(const engine::Text& text, float relativeScale, FontMetrics& metrics) {
    // The scales are tried smallest first and the first failure is returned, so a text that
    // overflows at both is reported once, for screen height 960 (1920 x 0.5).
    for (const float screen : kCheckedScreenScales) {
        const TextPixels box = TextPixelsAt(text.FontSize(), text.Size(), screen * relativeScale);
        // A letter height that comes out below one pixel gives FitText nothing to measure, so this
        // scale counts as passed.
        if (box.pixelSize < 1) {
            continue;
        }
        const TextFit fit = FitText(metrics, text.GetText(), box);
        if (fit.fits) {
            continue;
        }
        // A word too wide is named before the height, since the reader must know which side of the
        // box to change.
        const std::string why = fit.extent.wordTooWide
                                    ? "a word is " + std::to_string(fit.extent.width) + " px wide"
                                    : "its lines take " + std::to_string(fit.extent.height) + " px";
        return engine::Failure(
            "does not fit its " + std::to_string(box.boxWidth) + " x " +
            std::to_string(box.boxHeight) + " px box even at " + std::to_string(fit.smallestSize) +
            " px (" + std::to_string(kSmallestTextPercent) + "% of " +
            std::to_string(fit.fullSize) + " px) at screen height " +
            std::to_string(static_cast<int>(std::lround(1920 * screen))) + ": " + why);
    }
    return {};
}

// Needs both a clue, reached through the level's reference, and an image on the panel; if either
// is absent there is nothing to compare and no line is added.
void CheckHintCard(const SceneObject& level, const SceneObject* panel,
                   std::vector<std::string>& problems) {
    const auto* reference = level.GetComponent<bimbop::HintReferNceObject>();
    const SceneObject* clue = reference ? reference->hintObject.Get() : nullptr;
    const engine::Image* card = panel ? panel->GetComponent<engine::Image>() : nullptr;
    if (clue == nullptr || card == nullptr) {
        return;
    }
    // WorldBox reads just the transforms, so a panel that is inactive in the file is measured like
    // a shown one.
    const Box cardBox = WorldBox(*panel, card->Size());
    if (const auto* text = clue->GetComponent<engine::Text>()) {
        if (!cardBox.Contains(WorldBox(*clue, text->Size()))) {
            problems.push_back("'" + clue->Path() +
                               "': the clue's box lies outside the hint panel '" + panel->Path() +
                               "'");
        }
    }
    // Looks at the level's direct children only, and wants both the name and a Text component. A
    // question that just touches the card's edge passes, because Overlaps compares strictly.
    for (const engine::Transform* child : level.GetTransform().Children()) {
        const SceneObject& object = child->Object();
        const auto* question = object.GetComponent<engine::Text>();
        if (object.Name() == "Question" && question != nullptr &&
            cardBox.Overlaps(WorldBox(object, question->Size()))) {
            problems.push_back("'" + object.Path() + "': the hint panel '" + panel->Path() +
                               "' covers the question");
        }
    }
}

/// Whether a drag moves the object: it or one of its parents carries a DragObject.
bool MovedByDrag(const SceneObject& object) {
    for (const engine::Transform* at = &object.GetTransform(); at != nullptr; at = at->Parent()) {
        if (at->Object().GetComponent<bimbop::DragObject>() != nullptr) {
            return true;
        }
    }
    return false;
}

/// An object that a move brings out (hidden in the file, with an ActiveSwitch to show it) is
/// drawn where it stands in the hierarchy: a picture drawn after it that no drag can take
/// away, over its centre, would keep it out of sight once shown.
void CheckRevealedObjectsShow(const SceneObject& level, std::vector<std::string>& problems) {
    // Flattening the tree in drawing order turns "drawn on top of" into "later in this vector",
    // which the inner loop relies on.
    std::vector<const SceneObject*> drawOrder;
    ForEachInTree(level, [&](const SceneObject& object) { drawOrder.push_back(&object); });
    for (auto revealed = drawOrder.begin(); revealed != drawOrder.end(); ++revealed) {
        const SceneObject& shown = **revealed;
        // ActiveSelf is the object's own flag: one that is hidden merely through a parent is not
        // taken as brought out by a move.
        if (shown.ActiveSelf() || shown.GetComponent<engine::ActiveSwitch>() == nullptr) {
            continue;
        }
        // The centre stands for the whole object, so a later picture that overlaps just a corner
        // is not reported.
        const engine::Vector3 centre = shown.GetTransform().Position();
        for (auto later = revealed + 1; later != drawOrder.end(); ++later) {
            const SceneObject& cover = **later;
            const auto* image = cover.GetComponent<engine::Image>();
            // The object's own descendants are skipped because they appear together with it, and
            // pictures hidden in the file because they cover nothing at the start. The geometric
            // test comes last, after the cheaper reasons to skip.
            if (image == nullptr || image->GetColor().a <= 0 ||
                cover.GetTransform().IsChildOf(shown.GetTransform()) ||
                !ShownInFile(cover, level) || MovedByDrag(cover) ||
                !image->ContainsWorldPoint({centre.x, centre.y})) {
                continue;
            }
            problems.push_back("'" + shown.Path() + "': a move shows it, but '" + cover.Path() +
                               "', drawn after it and moved by no drag, covers its centre");
            // One covering picture is enough to hide the object, so each hidden object gives at
            // most one line.
            break;
        }
    }
}

}  // namespace

std::vector<std::string> LevelLookProblems(const SceneObject& level, const SceneObject* hintPanel,
                                           const std::filesystem::path& artFolder,
                                           FontMetrics& metrics) {
    std::vector<std::string> problems;
    // Dividing by the level's own scale leaves the scale a text has within the level: a text at
    // 0.02 in a level at 0.01 has relative scale 2, which the half-height screen turns into 1. A
    // level scale of 0 would make that division meaningless, so texts are then skipped while
    // sprite names are still looked up.
    const float levelScale = level.GetTransform().LossyScale().y;
    ForEachInTree(level, [&](const SceneObject& object) {
        for (const std::string& name : SpriteNames(object)) {
            if (const SpriteFile file = FindSpriteFile(artFolder, name); !file.error.empty()) {
                problems.push_back("'" + object.Path() + "': " + file.error);
            }
        }
        for (const auto& component : object.Components()) {
            const auto* text = dynamic_cast<const engine::Text*>(component.get());
            if (text == nullptr || text->GetText().empty() || levelScale == 0) {
                continue;
            }
            const float relative = object.GetTransform().LossyScale().y / levelScale;
            if (const engine::Status fits = CheckTextFits(*text, relative, metrics); !fits) {
                problems.push_back("'" + object.Path() + "': text '" + text->GetText() + "' " +
                                   fits.error());
            }
        }
    });
    CheckHintCard(level, hintPanel, problems);
    CheckRevealedObjectsShow(level, problems);
    return problems;
}

}  // namespace app
