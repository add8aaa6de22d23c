/*
 * Tests that UI components can be created by registered name, filled from JSON and driven by
 * bindings. Place does what a scene loader would for one component: it looks up the type, creates
 * it and passes each JSON value to that field's reader, with PathsOfWorld turning paths into
 * objects. Bindings built by Note end in a shared Tally, whose list shows which events fired and
 * in what order.
 */
#include <gmock/gmock.h>

#include "engine/core/operations.h"
#include "engine/scene/component_registry.h"
#include "engine/ui/active_switch.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_registration.h"
#include "ui_fixture.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;

/// Notes the operations that bindings call on it.
class Tally : public Component {
    ENGINE_COMPONENT("Tally")
  public:
    // Bindings and plain listeners write to this one list, so their order relative to each other
    // can be checked.
    std::vector<std::string> calls;
    void Note(const std::string& what) { calls.push_back(what); }
};

// Lets field readers turn a path into an object by asking the world. It keeps a reference, so it
// must not outlive that world; Place makes one for each call.
class PathsOfWorld : public FieldContext {
  public:
    explicit PathsOfWorld(const World& world) : world_(world) {}
    Result<SceneObject*> Resolve(std::string_view path) const override {
        SceneObject* found = world_.Find(path);
        // An unknown path becomes an error that names it, which Place hands on with the field's
        // name in front, so a mistyped path shows up in the test's output.
        if (found == nullptr) {
            return Failure("no object '" + std::string(path) + "'");
        }
        return found;
    }

  private:
    const World& world_;
};

class UiRegistrationTest : public UiTest {
  protected:
    UiRegistrationTest() {
        // Types and operations must be registered before Place looks them up or a binding names
        // them.
        RegisterUiComponents(ComponentRegistry::Instance());
        OperationRegistry::Instance().Register("Note", &Tally::Note);
        tally = world.CreateObject("Tally")->AddComponent<Tally>();
    }

    /// Adds a component by its registered name and sets the fields from JSON; "" or the error.
    template <typename T>
    std::string Place(SceneObject& object, const nlohmann::json& fields, T*& out) {
        const ComponentTypeInfo* type = ComponentRegistry::Instance().Find(T::kTypeName);
        if (type == nullptr) {
            return "unregistered";
        }
        // The cast holds as long as the creator registered under T::kTypeName makes a T. `out` is
        // set before any field is read, so it is valid even when a field then fails.
        out = static_cast<T*>(type->create(object));
        const PathsOfWorld context(world);
        // nlohmann::json keeps object keys sorted, so fields are applied in alphabetical order,
        // not as written: "text" comes before "textComponent". The first error stops the loop and
        // leaves the earlier fields set.
        for (const auto& [name, value] : fields.items()) {
            const FieldReader<Component>* read = type->fields.Find(name);
            if (read == nullptr) {
                return "no field " + name;
            }
            if (const Status status = (*read)(*out, value, context); !status) {
                return name + ": " + status.error();
            }
        }
        return "";
    }

    static nlohmann::json Note(const std::string& what) {
        return {
            {"target", "Tally"}, {"component", "Tally"}, {"operation", "Note"}, {"argument", what}};
    }

    Tally* tally = nullptr;
};

TEST_F(UiRegistrationTest, SceneFieldsSetTheWidgetsAndBindingsRunOnTheirEvents) {
    SceneObject* piece = world.CreateObject("Piece", &canvas->Object());
    Image* image = nullptr;
    EXPECT_EQ(Place(*piece,
                    {{"sprite", "ice"},
                     {"shape", "Circle"},
                     {"color", "#FF000080"},
                     {"fillMethod", "Radial"},
                     {"fillAmount", 1.5},
                     {"size", {200, 50}},
                     {"raycastTarget", true}},
                    image),
              "");
    EventTrigger* trigger = nullptr;
    EXPECT_EQ(Place(*piece, {{"beginDrag", {Note("begin")}}, {"endDrag", {Note("end")}}}, trigger),
              "");
    EXPECT_EQ(image->Sprite(), "ice");
    EXPECT_EQ(image->Shape(), ImageShape::Circle);
    // "80" in the colour is hexadecimal for 128, hence the alpha of 128 / 255. The fill amount of
    // 1.5 is clamped to 1.
    EXPECT_EQ(image->GetColor(), (Color{1, 0, 0, 128 / 255.0f}));
    EXPECT_EQ(image->GetFillMethod(), FillMethod::Radial);
    EXPECT_FLOAT_EQ(image->FillAmount(), 1);
    EXPECT_EQ(image->Size(), (Vector2{200, 50}));

    SceneObject* box = world.CreateObject("Box", &canvas->Object());
    box->GetTransform().SetLocalPosition({0, 400, 0});
    Image* boxImage = nullptr;
    Text* label = nullptr;
    InputField* field = nullptr;
    EXPECT_EQ(Place(*box, {{"size", {400, 100}}}, boxImage), "");
    EXPECT_EQ(Place(*world.CreateObject("Label", box), {{"text", "?"}, {"alignment", "UpperLeft"}},
                    label),
              "");
    // The label must exist by now, because its path is resolved while the field is being set.
    EXPECT_EQ(Place(*box,
                    {{"textComponent", "Canvas/Box/Label"},
                     {"text", "4"},
                     {"onValueChanged", {Note("changed")}},
                     {"onSubmit", {Note("submit")}}},
                    field),
              "");
    EXPECT_EQ(label->Alignment(), TextAlignment::UpperLeft);

    // The piece covers y -25 to 25 and the box 350 to 450, so each press can hit just one of them.
    // The move of 100 pixels turns the first press into a drag.
    Press({0, 0});
    MoveTo({0, 100});
    Release();
    Press({0, 400});
    Release();
    input().TypeText("2");
    input().PressKey(EditKey::Enter);
    loop.RunFrames(1);
    // ElementsAre checks count and order. The single "changed" comes from typing "2" after "4";
    // setting the initial "4" from JSON fires nothing.
    EXPECT_THAT(tally->calls, ElementsAre("begin", "end", "changed", "submit"));
    EXPECT_EQ(label->GetText(), "42");
}

TEST_F(UiRegistrationTest, AButtonRunsItsBindingsBeforeItsListenersAndNotWhenLocked) {
    Button* button = nullptr;
    SceneObject* object = &AddImage("Next", {0, 0})->Object();
    EXPECT_EQ(Place(*object, {{"onClick", {Note("bound")}}, {"interactable", true}}, button), "");
    button->AddClickListener([this] { tally->Note("listener"); });
    Press({0, 0});
    Release();
    // Locking comes after one full click, so a list of just two entries proves that the second
    // click reached neither the binding nor the listener.
    button->SetInteractable(false);
    Press({0, 0});
    Release();
    EXPECT_THAT(tally->calls, ElementsAre("bound", "listener"));

    CanvasScaler* scaler = nullptr;
    // A word where a number belongs must be refused, with the field's name leading the error.
    std::string error = Place(canvas->Object(), {{"matchWidthOrHeight", "high"}}, scaler);
    EXPECT_THAT(error, ::testing::StartsWith("matchWidthOrHeight: "));
}

TEST_F(UiRegistrationTest, AnActiveSwitchShowsAndHidesItsObjectEvenWhenHidden) {
    SceneObject* panel = world.CreateObject("panel");
    ActiveSwitch* panelSwitch = nullptr;
    ASSERT_EQ(Place(*panel, nlohmann::json::object(), panelSwitch), "");
    // Operations are called by name on the component itself, so Show still works after Hide has
    // made its object inactive. The empty braces stand for no argument; SetShown takes a bool.
    EXPECT_TRUE(OperationRegistry::Call(*panelSwitch, "Hide", {}));
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_TRUE(OperationRegistry::Call(*panelSwitch, "Show", {}));
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_TRUE(OperationRegistry::Call(*panelSwitch, "SetShown", false));
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_TRUE(OperationRegistry::Call(*panelSwitch, "SetShown", true));
    EXPECT_TRUE(panel->ActiveSelf());
}

}  // namespace
}  // namespace engine::testing
