/*
 * Compares one loaded level with the look that levels share and returns a line for each departure.
 * LevelStyleProblems first asks whether the level has a picture of its own, then walks the tree
 * once in drawing order. On the way it collects the visible images passed so far, from which
 * PictureUnder finds what a label is written on; that picture then decides both the room the label
 * has and whether the question may use another colour. The walk order therefore matters: an
 * object's text is judged before its own image joins the collection.
 */
#include "app/level_checker/level_style_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/art/label_area.h"
#include "app/art/sprite_files.h"
#include "app/level_checker/level_look_check.h"
#include "app/level_checker/level_tree.h"
#include "app/text/text_fit.h"
#include "bimbop/engine/core/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/hint_reference_object.h"
#include "puzzles/control_moves.h"
#include "puzzles/drag_object.h"

namespace app {

namespace {

using engine::SceneObject;

// Compared as a whole with an image's sprite name, so a picture with a longer name that merely
// starts like this still counts as the level's own.
constexpr std::string_view kHintCard = "hint-card";

// Writes a colour as #RRGGBB, leaving alpha out. Channels are clamped to 0..1, scaled and rounded,
// so kCounterButtonColour comes out as #0A5A78.
std::string Hex(engine::Color colour) {
    auto byte = [](float channel) {
        return static_cast<unsigned>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255));
    };
    // Exactly enough for '#', six digits and the closing zero; the clamp in `byte` keeps each
    // channel at two digits.
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", byte(colour.r), byte(colour.g),
                  byte(colour.b));
    return text;
}

// Comparing the rounded bytes lets a decimal such as 0.2314 match 0x3B / 255, as both give 3B.
// Alpha needs its own test because Hex drops it.
bool SameColour(engine::Color a, engine::Color b) {
    return Hex(a) == Hex(b) && std::abs(a.a - b.a) < 0.01f;
}

/// The clue's subtree, which every level has alike, is left out of the picture count.
bool InClue(const SceneObject& object, const SceneObject& level) {
    // A level without a reference, or with an empty one, has no clue, so no object is left out.
    // LevelStyleProblems uses the same answer to keep the clue's texts and images out of the label
    // check.
    const auto* reference = level.GetComponent<bimbop::HintReferNceObject>();
    const SceneObject* clue = reference ? reference->hintObject.Get() : nullptr;
    return clue != nullptr &&
           (&object == clue || object.GetTransform().IsChildOf(clue->GetTransform()));
}

void CheckPictures(const SceneObject& level, std::vector<std::string>& problems) {
    bool drawsPicture = false;
    ForEachInTree(level, [&](const SceneObject& object) {
        const auto* image = object.GetComponent<engine::Image>();
        // Neither the active flag nor the alpha is asked for, so a picture that starts hidden
        // counts too. The walk cannot be stopped early; once one is found, the left side of the ||
        // just skips the remaining tests.
        drawsPicture = drawsPicture || (image != nullptr && !image->Sprite().empty() &&
                                        image->Sprite() != kHintCard && !InClue(object, level));
    });
    if (!drawsPicture) {
        problems.push_back("'" + level.Path() +
                           "': the level draws no picture from the art folder besides the hint "
                           "card (docs/art.md)");
    }
}

/// "SubCount" or "AddCount" when the object's button calls one of them, else "".
std::string CounterOperation(const SceneObject& object) {
    const auto* button = object.GetComponent<engine::Button>();
    if (button == nullptr) {
        return "";
    }
    // The first matching call decides, so a button bound to both operations is judged by the one
    // listed first.
    for (const engine::Binding& call : button->ClickBindings()) {
        if (call.operation == "SubCount" || call.operation == "AddCount") {
            return call.operation;
        }
    }
    return "";
}

// Prefers a text on the control itself, then the first direct child that has one; texts deeper
// down are not searched, and null means no sign was found.
const engine::Text* SignOf(const SceneObject& control) {
    if (const auto* own = control.GetComponent<engine::Text>()) {
        return own;
    }
    for (const engine::Transform* child : control.GetTransform().Children()) {
        if (const auto* text = child->Object().GetComponent<engine::Text>()) {
            return text;
        }
    }
    return nullptr;
}

// Can be called for any object, since one without a counter call returns at once. The button's
// colour and the sign are judged separately, so a control can give two lines.
void CheckCounterControl(const SceneObject& object, std::vector<std::string>& problems) {
    const std::string operation = CounterOperation(object);
    if (operation.empty()) {
        return;
    }
    const std::string where = "'" + object.Path() + "': the counter's " +
                              (operation == "SubCount" ? "−" : "+") + " control ";
    const auto* image = object.GetComponent<engine::Image>();
    if (image == nullptr || !SameColour(image->GetColor(), kCounterButtonColour)) {
        problems.push_back(where + "is drawn in " +
                           (image ? Hex(image->GetColor()) : std::string("no image")) +
                           ", not in " + Hex(kCounterButtonColour) + " as on every counter");
    }
    const engine::Text* sign = SignOf(object);
    // The match is exact: for SubCount a plain hyphen or an added space fails. The sign's colour
    // is looked at only once its text is right.
    const std::string expected = operation == "SubCount" ? std::string(kMinusSign) : "+";
    if (sign == nullptr || sign->GetText() != expected) {
        problems.push_back(where + "shows '" + (sign ? sign->GetText() : std::string()) +
                           "', not '" + expected + "'" +
                           (operation == "SubCount" ? " (the minus sign, U+2212)" : ""));
    } else if (!SameColour(sign->GetColor(), kCounterSignColour)) {
        problems.push_back(where + "has its sign in " + Hex(sign->GetColor()) + ", not in " +
                           Hex(kCounterSignColour));
    }
}

/// The image a label sits on: its own object's, else its parent's when the label's centre lies
/// on it, else the last picture drawn before it (`drawnBefore`, in drawing order) under its
/// centre; only a visible one.
const engine::Image* PictureUnder(const SceneObject& object,
                                  const std::vector<const engine::Image*>& drawnBefore) {
    // An image on the label's own object wins without a position test; the parent's must also lie
    // under the label's centre, since a child can be placed well outside its parent.
    const auto* own = object.GetComponent<engine::Image>();
    if (own != nullptr && own->GetColor().a > 0) {
        return own;
    }
    const engine::Vector3 centre = object.GetTransform().Position();
    const engine::Transform* parent = object.GetTransform().Parent();
    const auto* image = parent ? parent->Object().GetComponent<engine::Image>() : nullptr;
    if (image != nullptr && image->GetColor().a > 0 &&
        image->ContainsWorldPoint({centre.x, centre.y})) {
        return image;
    }
    // Going backwards meets the topmost picture first: with a background drawn before a board, a
    // label over both belongs to the board. Plain shapes without a sprite are passed over here,
    // and transparent images were never put in the list.
    for (auto below = drawnBefore.rbegin(); below != drawnBefore.rend(); ++below) {
        if (!(*below)->Sprite().empty() && (*below)->ContainsWorldPoint({centre.x, centre.y})) {
            return *below;
        }
    }
    return nullptr;
}

/// Where the text's lines begin along one side of its box, for a box and lines of these
/// lengths: 0 at the low edge, centred, or at the high edge.
float LinesStart(int alignmentThird, float box, float lines) {
    // For a box of 10 and lines of 4 the three cases give 0, 3 and 6. Lines longer than the box
    // give a negative start when centred or at the high edge: a box of 4 and lines of 6, centred,
    // start at -1.
    return alignmentThird == 0 ? 0 : alignmentThird == 1 ? (box - lines) / 2 : box - lines;
}

/// The part of a picture that a label on it must keep to: the area its SVG declares, the
/// ellipse of a circle, else its whole box.
struct LabelRoom {
    // In world units with y pointing up, like the boxes from WorldBox it is compared with.
    Box box;
    // When set, the room is the ellipse inscribed in `box`, not the box itself.
    bool ellipse = false;
    /// Whether the picture's SVG declares the area: it is a surface to write on.
    bool declared = false;

    bool Holds(const Box& lines) const {
        if (!box.Contains(lines)) {
            return false;
        }
        if (!ellipse) {
            return true;
        }
        // A box lies inside the ellipse when its corners do.
        const engine::Vector2 centre = (box.low + box.high) * 0.5f;
        const engine::Vector2 radius = box.Size() * 0.5f;
        for (const float x : {lines.low.x, lines.high.x}) {
            for (const float y : {lines.low.y, lines.high.y}) {
                // Scaling by the radii turns the ellipse into a unit circle. With radii of 5, a
                // corner at (3, 4) from the centre gives 0.36 + 0.64 = 1 and holds, while (4, 4)
                // gives 1.28 and does not.
                const float dx = (x - centre.x) / radius.x;
                const float dy = (y - centre.y) / radius.y;
                // The small slack lets a corner lying on the curve pass despite float rounding.
                if (dx * dx + dy * dy > 1 + 1e-4f) {
                    return false;
                }
            }
        }
        return true;
    }
};

LabelRoom RoomOn(const engine::Image& picture, const std::filesystem::path& artFolder) {
    const Box box = WorldBox(picture.Object(), picture.Size());
    if (!picture.Sprite().empty()) {
        const SpriteFile file = FindSpriteFile(artFolder, picture.Sprite());
        if (file.vector) {
            if (const std::optional<LabelArea> area = ReadLabelArea(file.path)) {
                const engine::Vector2 size = box.Size();
                // The declared area is in fractions of the picture counted from its top, while
                // world y grows upward, so y is flipped and low and high change places. On a box
                // from y 0 to 10, an area from 0.1 to 0.4 becomes 6 to 9.
                return {{{box.low.x + area->low.x * size.x, box.high.y - area->high.y * size.y},
                         {box.low.x + area->high.x * size.x, box.high.y - area->low.y * size.y}},
                        false,
                        true};
            }
        }
        // A sprite whose file is not a vector one, or declares no area, offers its whole box. The
        // image's shape is not consulted, as it matters only without a sprite.
        return {box};
    }
    return {box, picture.Shape() == engine::ImageShape::Circle};
}

void CheckLabelFit(const SceneObject& object, const engine::Text& text,
                   const engine::Image* picture, float levelScale,
                   const std::filesystem::path& artFolder, FontMetrics& metrics,
                   std::vector<std::string>& problems) {
    // A label on no picture has nothing to spill over, and a level scale of 0 could not be divided
    // by below.
    if (picture == nullptr || text.GetText().empty() || levelScale == 0) {
        return;
    }
    // The room is in world units and so the same for each screen scale; finding it once avoids
    // reading the SVG again in the loop.
    const LabelRoom room = RoomOn(*picture, artFolder);
    const Box textBox = WorldBox(object, text.Size());
    const float relative = object.GetTransform().LossyScale().y / levelScale;
    // Relies on the enum's nine values running row by row from the top left: the remainder by 3 is
    // the column and the quotient the row, so 5 means right (2) and middle (1). Reordering the
    // enum would misplace the lines.
    const auto alignment = static_cast<int>(text.Alignment());
    for (const float screen : kCheckedScreenScales) {
        const TextPixels box = TextPixelsAt(text.FontSize(), text.Size(), screen * relative);
        // Besides letters too small to draw, this keeps the box sides that are divided by below
        // from being zero.
        if (box.pixelSize < 1 || box.boxWidth == 0 || box.boxHeight == 0) {
            continue;
        }
        const TextFit fit = FitText(metrics, text.GetText(), box);
        // The lines' box in world units, placed in the text's box as its alignment places them.
        const engine::Vector2 unitsPerPixel{textBox.Size().x / static_cast<float>(box.boxWidth),
                                            textBox.Size().y / static_cast<float>(box.boxHeight)};
        // A text box 4 units wide that spans 200 px has 0.02 units per pixel, so a line of 150 px
        // is 3 units wide.
        const float width = static_cast<float>(fit.extent.width) * unitsPerPixel.x;
        const float height = static_cast<float>(fit.extent.height) * unitsPerPixel.y;
        const float left = textBox.low.x + LinesStart(alignment % 3, textBox.Size().x, width);
        // Rows are counted from the top, so the start is taken off the high edge: row 0 puts the
        // first line against the top of the box.
        const float top = textBox.high.y - LinesStart(alignment / 3, textBox.Size().y, height);
        const Box lines{{left, top - height}, {left + width, top}};
        if (!room.Holds(lines)) {
            problems.push_back("'" + object.Path() + "': the label '" + text.GetText() + "' (" +
                               std::to_string(fit.extent.width) + " x " +
                               std::to_string(fit.extent.height) + " px at screen height " +
                               std::to_string(static_cast<int>(std::lround(1920 * screen))) +
                               ") spills over its picture '" + picture->Object().Path() + "'");
            // Stops at the first scale that spills, so a label is named once.
            return;
        }
    }
}

/// The question keeps the one colour, unless it is written on a picture made to carry writing
/// (a chalkboard: its SVG declares a label area), whose own ink it takes.
void CheckQuestion(const SceneObject& object, const engine::Image* picture,
                   const std::filesystem::path& artFolder, std::vector<std::string>& problems) {
    const auto* question = object.GetComponent<engine::Text>();
    // The colour is compared first, so the picture's SVG is read only for a question that departs
    // from the common colour.
    if (question == nullptr || SameColour(question->GetColor(), kQuestionColour) ||
        (picture != nullptr && RoomOn(*picture, artFolder).declared)) {
        return;
    }
    problems.push_back("'" + object.Path() + "': the question is drawn in " +
                       Hex(question->GetColor()) + ", not in " + Hex(kQuestionColour) +
                       " as on every level");
}

/// How large the piece is drawn: the smaller side of its largest visible image, in reference
/// pixels of the level.
float DrawnSize(const SceneObject& piece, float levelScale) {
    float largest = 0;
    ForEachInTree(piece, [&](const SceneObject& object) {
        const auto* image = object.GetComponent<engine::Image>();
        // The piece takes the level's place in ShownInFile, so parts hidden inside it are left
        // out, but a piece that is itself hidden in the file is still measured.
        if (image == nullptr || image->GetColor().a <= 0 || !ShownInFile(object, piece)) {
            return;
        }
        const engine::Vector3 scale = object.GetTransform().LossyScale();
        // The smaller side keeps a long thin piece from passing: 300 x 40 counts as 40. Mirrored
        // objects have a negative scale, hence the absolute values.
        const float side =
            std::min(std::abs(image->Size().x * scale.x), std::abs(image->Size().y * scale.y));
        // Brings world units back to the level's reference pixels; the caller has already returned
        // if the scale is 0.
        largest = std::max(largest, side / levelScale);
    });
    return largest;
}

void CheckActor(const SceneObject& piece, std::string_view what, float levelScale,
                std::vector<std::string>& problems) {
    const float size = DrawnSize(piece, levelScale);
    // A size of 0 means that no visible image was found, which is not reported as too small. The
    // message halves the reference pixels for the small window: a piece of 60 is reported as 30 px
    // against 40.
    if (size > 0 && size < kSmallestActor) {
        problems.push_back("'" + piece.Path() + "': the " + std::string(what) + " is drawn " +
                           std::to_string(static_cast<int>(std::lround(size / 2))) +
                           " px across in the 540 x 960 window, less than " +
                           std::to_string(static_cast<int>(kSmallestActor / 2)) +
                           " px: too small to follow");
    }
}

}  // namespace

std::vector<std::string> LevelStyleProblems(const SceneObject& level,
                                            const std::filesystem::path& artFolder,
                                            FontMetrics& metrics) {
    std::vector<std::string> problems;
    CheckPictures(level, problems);
    const float levelScale = level.GetTransform().LossyScale().y;
    // The picture check above needs no scale and still reports; what follows divides by it.
    if (levelScale == 0) {
        return problems;
    }
    std::vector<const engine::Image*> drawn;
    ForEachInTree(level, [&](const SceneObject& object) {
        // Controls and pieces are checked even when hidden in the file; only labels and the images
        // behind them depend on `shown`.
        CheckCounterControl(object, problems);
        const bool shown = ShownInFile(object, level) && !InClue(object, level);
        if (const auto* text = object.GetComponent<engine::Text>(); text != nullptr && shown) {
            const engine::Image* picture = PictureUnder(object, drawn);
            CheckLabelFit(object, *text, picture, levelScale, artFolder, metrics, problems);
            if (object.Name() == "Question" &&
                object.GetTransform().Parent() == &level.GetTransform()) {
                CheckQuestion(object, picture, artFolder, problems);
            }
        }
        // Added after the object's own text was judged, so `drawn` holds just what lies behind the
        // next objects.
        if (const auto* image = object.GetComponent<engine::Image>();
            image != nullptr && shown && image->GetColor().a > 0) {
            drawn.push_back(image);
        }
        if (object.GetComponent<bimbop::DragObject>() != nullptr) {
            CheckActor(object, "dragged piece", levelScale, problems);
        }
        if (const auto* steering = object.GetComponent<bimbop::control_moves>()) {
            // The piece is reached through the component's reference, so it is measured wherever
            // it stands in the tree; an empty reference is passed over.
            if (const SceneObject* piece = steering->moving_obj.Get()) {
                CheckActor(*piece, "steered piece", levelScale, problems);
            }
        }
    });
    return problems;
}

}  // namespace app
