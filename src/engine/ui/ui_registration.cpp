/*
 * Connects the strings in scene data to the UI classes: enumerator names, component types with
 * their settable fields, and operations that controls can call. RegisterUiComponents is the single
 * entry point and fills in turn the enum names, the given ComponentRegistry and the shared
 * OperationRegistry. A field pairs its name with a setter, so scene values pass through the
 * component's own methods. Scene files depend on these strings, so renaming one here breaks the
 * scenes that use it.
 */
#include "engine/ui/ui_registration.h"

#include "engine/core/operations.h"
#include "engine/scene/component_registry.h"
#include "engine/ui/active_switch.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/event_system.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"

namespace engine {

namespace {

// Each call hands over the whole list for one enum, so an enumerator added to the enum also needs
// its entry here before a scene can name it.
void RegisterEnumNames() {
    EnumNames<ImageShape>::Set({{"Rectangle", ImageShape::Rectangle},
                                {"RoundedRectangle", ImageShape::RoundedRectangle},
                                {"Circle", ImageShape::Circle}});
    EnumNames<FillMethod>::Set({{"None", FillMethod::None},
                                {"Horizontal", FillMethod::Horizontal},
                                {"Vertical", FillMethod::Vertical},
                                {"Radial", FillMethod::Radial}});
    EnumNames<TextAlignment>::Set({{"UpperLeft", TextAlignment::UpperLeft},
                                   {"UpperCenter", TextAlignment::UpperCenter},
                                   {"UpperRight", TextAlignment::UpperRight},
                                   {"MiddleLeft", TextAlignment::MiddleLeft},
                                   {"MiddleCenter", TextAlignment::MiddleCenter},
                                   {"MiddleRight", TextAlignment::MiddleRight},
                                   {"LowerLeft", TextAlignment::LowerLeft},
                                   {"LowerCenter", TextAlignment::LowerCenter},
                                   {"LowerRight", TextAlignment::LowerRight}});
}

// Adds one event field to EventTrigger. The setter lambda runs long after this call has returned,
// so it captures `type` by value; that is how six fields can share the one SetBindings method.
void RegisterTriggerField(ComponentFields<EventTrigger>& fields, std::string name,
                          PointerEventType type) {
    fields.Setter<std::vector<Binding>>(std::move(name),
                                        [type](EventTrigger& trigger, std::vector<Binding> calls) {
                                            trigger.SetBindings(type, std::move(calls));
                                        });
}

}  // namespace

void RegisterUiComponents(ComponentRegistry& registry) {
    RegisterEnumNames();
    registry.Register<Canvas>();
    registry.Register<CanvasScaler>()
        .Setter("referenceResolution", &CanvasScaler::SetReferenceResolution)
        .Setter("matchWidthOrHeight", &CanvasScaler::SetMatchWidthOrHeight);
    registry.Register<Image>()
        .Setter("sprite", &Image::SetSprite)
        .Setter("shape", &Image::SetShape)
        .Setter("cornerRadius", &Image::SetCornerRadius)
        .Setter("color", &Image::SetColor)
        .Setter("fillMethod", &Image::SetFillMethod)
        .Setter("fillAmount", &Image::SetFillAmount)
        .Setter("size", &Image::SetSize)
        .Setter("raycastTarget", &Image::SetRaycastTarget);
    // "text" goes through CatalogueText to SetSceneText, unlike the plain setters around it. Code
    // that builds an already translated string, such as GameManager's level label, calls SetText
    // instead.
    registry.Register<Text>()
        .CatalogueText("text", &Text::SetSceneText)
        .Setter("fontSize", &Text::SetFontSize)
        .Setter("color", &Text::SetColor)
        .Setter("alignment", &Text::SetAlignment)
        .Setter("size", &Text::SetSize);
    // A lambda has no member-pointer signature to take the value type from, so the type is spelled
    // out as <bool>.
    registry.Register<Button>()
        .Setter<bool>("interactable", [](Button& b, bool on) { b.SetInteractable(on); })
        .Setter("onClick", &Button::SetClickBindings);
    // "textComponent" arrives as a handle and is resolved with Get() at the moment the field is
    // set, not later when the input field uses it.
    registry.Register<InputField>()
        .Setter<bool>("interactable", [](InputField& f, bool on) { f.SetInteractable(on); })
        .Setter("characterLimit", &InputField::SetCharacterLimit)
        .Setter("text", &InputField::SetTextWithoutNotify)
        .Setter<Handle<Text>>(
            "textComponent",
            [](InputField& f, Handle<Text> text) { f.SetTextComponent(text.Get()); })
        .Setter("onValueChanged", &InputField::SetChangeBindings)
        .Setter("onSubmit", &InputField::SetSubmitBindings);
    // Kept in a variable because the six event fields are added through the helper rather than by
    // one chain of Setter calls.
    auto trigger = registry.Register<EventTrigger>();
    RegisterTriggerField(trigger, "pointerDown", PointerEventType::Down);
    RegisterTriggerField(trigger, "pointerUp", PointerEventType::Up);
    RegisterTriggerField(trigger, "pointerClick", PointerEventType::Click);
    RegisterTriggerField(trigger, "beginDrag", PointerEventType::BeginDrag);
    RegisterTriggerField(trigger, "drag", PointerEventType::Drag);
    RegisterTriggerField(trigger, "endDrag", PointerEventType::EndDrag);
    registry.Register<EventSystem>().Setter("dragThreshold", &EventSystem::SetDragThreshold);
    registry.Register<ActiveSwitch>();
    // Operations are found by name when a control's binding is set up in a scene. ActiveSwitch has
    // no fields of its own; Show, Hide and SetShown are what scenes use of it.
    OperationRegistry& operations = OperationRegistry::Instance();
    operations.Register("Press", &Button::Press);
    operations.Register("Show", &ActiveSwitch::Show);
    operations.Register("Hide", &ActiveSwitch::Hide);
    operations.Register("SetShown", &ActiveSwitch::SetShown);
}

}  // namespace engine
