/*
 * Builds the advert's widgets as scene objects under a canvas and hands back handles to those that
 * are used again later. BuildAdvertView works from back to front: backdrop, picture, texts, the
 * two top controls, then the hidden confirmation group. Small helpers each create one child object
 * or put one component on it. The builder finishes with LayOutAdvertView, which holds the only
 * placement rule for the top controls and can be run again for another screen size. Positions are
 * measured from the parent's centre with y upwards, in reference pixels.
 */
#include "sdk/in_game_advert/advert_view.h"

#include <string>

#include "bimbop/engine/core/world.h"
#include "engine/i18n/translated.h"
#include "engine/math/color.h"

namespace sdk {

namespace {

using engine::Color;
using engine::ImageShape;
using engine::SceneObject;
using engine::Vector2;

constexpr Color kBackdrop{0.16f, 0.10f, 0.32f, 1};
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kInk{0.12f, 0.10f, 0.18f, 1};
constexpr Color kSun{0.99f, 0.77f, 0.22f, 1};
constexpr Color kPink{0.95f, 0.35f, 0.55f, 1};
constexpr Color kTeal{0.20f, 0.76f, 0.70f, 1};
constexpr Color kSky{0.30f, 0.55f, 0.95f, 1};
constexpr Color kGrey{0.85f, 0.85f, 0.88f, 1};

// The layout reads this size and the next one as well as the builder: a control is placed by its
// centre, so half its size is what keeps its edge at the margin.
constexpr Vector2 kCloseSize{140, 140};
constexpr Vector2 kCountdownSize{460, 140};
// Space between the top controls and the screen's edges.
constexpr float kEdgeMargin = 40;

// The position is relative to the parent, so nested offsets add up: "Shine" at (-150, 140) in a
// picture at (0, 220) lies at (-150, 360) on the canvas.
SceneObject& Child(SceneObject& parent, std::string name, Vector2 position) {
    SceneObject* child = parent.GetWorld().CreateObject(std::move(name), &parent);
    child->GetTransform().SetLocalPosition(engine::ToVector3(position));
    return *child;
}

// Decorations let presses through; only the backdrops and the controls stop them.
engine::Image& AddShape(SceneObject& object, ImageShape shape, Vector2 size, Color color,
                        bool raycastTarget = false) {
    auto* image = object.AddComponent<engine::Image>();
    image->SetShape(shape);
    image->SetSize(size);
    image->SetColor(color);
    image->SetRaycastTarget(raycastTarget);
    // The radius follows the height, so it does not change with the width: a button 150 high gets
    // 37.5, the picture tile 560 high gets 140.
    if (shape == ImageShape::RoundedRectangle) {
        image->SetCornerRadius(size.y * 0.25f);
    }
    return *image;
}

engine::Text& AddText(SceneObject& object, std::string text, int fontSize, Vector2 size,
                      Color color,
                      engine::TextAlignment alignment = engine::TextAlignment::MiddleCenter) {
    auto* label = object.AddComponent<engine::Text>();
    label->SetText(std::move(text));
    label->SetFontSize(fontSize);
    label->SetSize(size);
    label->SetColor(color);
    label->SetAlignment(alignment);
    return *label;
}

// Makes a control of two objects: the outer one carries the shape and the Button, and a child
// carries the label at the same size. The shape is made a raycast target because shapes ignore
// presses by default, and without it presses would pass through the control.
engine::Button& AddButton(SceneObject& parent, std::string name, Vector2 position, Vector2 size,
                          ImageShape shape, Color fill, std::string label, int fontSize,
                          Color labelColor) {
    SceneObject& control = Child(parent, std::move(name), position);
    AddShape(control, shape, size, fill, true);
    AddText(Child(control, "Label", {}), std::move(label), fontSize, size, labelColor);
    return *control.AddComponent<engine::Button>();
}

// A sunny tile with three bubbles: the game's mascot picture, drawn from shapes.
void AddPicture(SceneObject& canvas) {
    SceneObject& picture = Child(canvas, "Picture", {0, 220});
    AddShape(picture, ImageShape::RoundedRectangle, {560, 560}, kSun);
    AddShape(Child(picture, "BigBubble", {-95, 70}), ImageShape::Circle, {260, 260}, kPink);
    AddShape(Child(picture, "MiddleBubble", {130, -40}), ImageShape::Circle, {190, 190}, kTeal);
    AddShape(Child(picture, "SmallBubble", {-30, -170}), ImageShape::Circle, {120, 120}, kSky);
    AddShape(Child(picture, "Shine", {-150, 140}), ImageShape::Circle, {60, 60},
             kWhite.WithAlpha(0.8f));
}

// Everything hangs under one object, so the question is shown or hidden by switching that object
// alone.
void AddConfirmation(SceneObject& canvas, AdvertView& view) {
    SceneObject& confirm = Child(canvas, "Confirm", {});
    view.confirm = confirm.GetHandle();
    // The shade covers the whole screen and takes presses, so the close control beneath cannot be
    // pressed while the question is up.
    view.shade = engine::MakeHandle(&AddShape(Child(confirm, "Shade", {}), ImageShape::Rectangle,
                                              {1080, 1920}, Color{0, 0, 0, 0.65f}, true));
    AddShape(Child(confirm, "Box", {}), ImageShape::RoundedRectangle, {920, 640}, kWhite, true);
    // Asked when the advert is closed before its countdown has ended.
    AddText(Child(confirm, "Question", {0, 130}),
            engine::Translated("Close the video? You will lose the reward."), 56, {800, 240}, kInk);
    // The two buttons are 400 wide with centres at -215 and 215, which leaves a gap of 30 between
    // them and 45 to each side of the 920 wide box.
    view.closeVideo = engine::MakeHandle(&AddButton(confirm, "CloseVideo", {-215, -160}, {400, 150},
                                                    ImageShape::RoundedRectangle, kGrey,
                                                    engine::Translated("Close video"), 42, kInk));
    view.keepWatching = engine::MakeHandle(
        &AddButton(confirm, "KeepWatching", {215, -160}, {400, 150}, ImageShape::RoundedRectangle,
                   kPink, engine::Translated("Keep watching"), 42, kWhite));
    confirm.SetActive(false);
}

}  // namespace

AdvertView BuildAdvertView(SceneObject& canvas) {
    AdvertView view;
    // The backdrop takes every press that misses a control, so none reaches the game below.
    view.background = engine::MakeHandle(&AddShape(
        Child(canvas, "Background", {}), ImageShape::Rectangle, {1080, 1920}, kBackdrop, true));
    AddPicture(canvas);
    AddText(Child(canvas, "Title", {0, -200}), "Bimbop", 140, {1000, 180}, kWhite);
    AddText(Child(canvas, "Line", {0, -370}),
            engine::Translated("Brain teasers that pop. Play free today!"), 52, {960, 160}, kSun);
    // Starts empty and at the centre; the text is filled in through the handle, and the layout
    // call below moves it to its corner.
    view.countdown =
        engine::MakeHandle(&AddText(Child(canvas, "Countdown", {}), "", 52, kCountdownSize, kWhite,
                                    engine::TextAlignment::MiddleLeft));
    view.close = engine::MakeHandle(&AddButton(canvas, "Close", {}, kCloseSize, ImageShape::Circle,
                                               kWhite.WithAlpha(0.9f), "\u00d7", 96, kInk));
    AddConfirmation(canvas, view);
    LayOutAdvertView(view, {1080, 1920});
    return view;
}

// Each widget is looked up through its handle and skipped if it no longer exists, so a partly
// removed view can still be laid out. The picture, texts and question keep their place around the
// centre at every size.
void LayOutAdvertView(const AdvertView& view, Vector2 size) {
    if (engine::Image* background = view.background.Get()) {
        background->SetSize(size);
    }
    if (engine::Image* shade = view.shade.Get()) {
        shade->SetSize(size);
    }
    // The top right corner inside the margin; negating x gives the left one. For 1080 x 1920 it is
    // (500, 880 + 40 = 920), which puts the countdown's centre at (-270, 850) and the close
    // control's at (430, 850).
    const Vector2 corner{size.x * 0.5f - kEdgeMargin, size.y * 0.5f - kEdgeMargin};
    if (engine::Text* countdown = view.countdown.Get()) {
        countdown->GetTransform().SetLocalPosition(
            {-corner.x + kCountdownSize.x * 0.5f, corner.y - kCountdownSize.y * 0.5f, 0});
    }
    if (engine::Button* close = view.close.Get()) {
        close->GetTransform().SetLocalPosition(
            {corner.x - kCloseSize.x * 0.5f, corner.y - kCloseSize.y * 0.5f, 0});
    }
}

}  // namespace sdk
