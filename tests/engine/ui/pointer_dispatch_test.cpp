/*
 * Checks the order and the receiver of pointer events over whole gestures: press, drag, release,
 * click and selection. Triggers write to the shared journal and buttons count clicks while the
 * tests step the pointer, mostly one frame at a time. The press decides who hears the rest of the
 * gesture, wherever the pointer goes. A click also needs the release to end over the pressed
 * target and no parent to have taken the drag.
 */
#include <gmock/gmock.h>

#include "engine/ui/button.h"
#include "ui_fixture.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// At namespace scope the array behind the list lives for the whole program; Watch copies it into
// its own vector.
constexpr std::initializer_list<PointerEventType> kAllEvents = {
    PointerEventType::Down,      PointerEventType::Up,   PointerEventType::Click,
    PointerEventType::BeginDrag, PointerEventType::Drag, PointerEventType::EndDrag};

TEST_F(UiTest, ADragDeliversBeginDragAndEndToThePressedTargetWhereverThePointerGoes) {
    Image* piece = AddImage("piece", {0, 0});
    Image* other = AddImage("other", {300, 0});
    Watch(&piece->Object(), kAllEvents);
    Watch(&other->Object(), kAllEvents);
    std::vector<Vector2> dragWorld;
    piece->Object().GetComponent<EventTrigger>()->AddListener(
        PointerEventType::Drag,
        [&](const PointerEventData& data) { dragWorld.push_back(data.worldPosition); });

    Press({0, 0});
    EXPECT_THAT(journal, ElementsAre("piece.down"));
    MoveTo({6, 0});  // below the 10-pixel threshold: still a press
    EXPECT_THAT(journal, ElementsAre("piece.down"));
    MoveTo({150, 0});
    MoveTo({300, 0});
    EXPECT_THAT(journal, ElementsAre("piece.down", "piece.begin drag", "piece.drag", "piece.drag"));
    Release();
    // Released over another image: the press's own target hears up and end drag, no click.
    EXPECT_THAT(journal, ElementsAre("piece.down", "piece.begin drag", "piece.drag", "piece.drag",
                                     "piece.up", "piece.end drag"));
    ASSERT_EQ(dragWorld.size(), 2u);
    // Ten world units cover the 1920 pixels of screen height, so 300 pixels from the centre are
    // 1.5625 units.
    EXPECT_NEAR(dragWorld[1].x, 300 * 10.0f / 1920, 1e-5);
}

TEST_F(UiTest, ADraggedTargetReleasedOverItselfIsClickedBeforeTheDragEnds) {
    Image* piece = AddImage("piece", {0, 0});
    Watch(&piece->Object(), kAllEvents);
    // The piece follows the pointer, as a dragged puzzle piece does.
    piece->Object().GetComponent<EventTrigger>()->AddListener(
        PointerEventType::Drag, [&](const PointerEventData& data) {
            // Moving the piece under the pointer is what makes the release land on it, and so what
            // earns the click before end drag.
            piece->GetTransform().SetPosition(ToVector3(data.worldPosition));
        });
    Press({0, 0});
    MoveTo({200, 100});
    Release();
    EXPECT_THAT(journal, ElementsAre("piece.down", "piece.begin drag", "piece.drag", "piece.up",
                                     "piece.click", "piece.end drag"));
}

TEST_F(UiTest, AClickNeedsTheReleaseOverTheSameTargetAndBubblesToTheNearestHandler) {
    Image* button = AddImage("button", {0, 0}, {300, 100});
    AddImage("label", {-100, 0}, {50, 50}, &button->Object());
    AddImage("elsewhere", {0, 400});
    int clicks = 0;
    button->Object().AddComponent<Button>()->AddClickListener([&] { ++clicks; });
    Watch(&button->Object(), {PointerEventType::Down, PointerEventType::Up});

    Press({-100, 0});  // on the label, which handles nothing: the button takes it
    Release();
    EXPECT_EQ(clicks, 1);

    Press({100, 0});
    MoveTo({0, 400});
    Release();
    EXPECT_EQ(clicks, 1) << "released over another image";

    Press({0, 400});
    MoveTo({100, 0});
    Release();
    EXPECT_EQ(clicks, 1) << "pressed elsewhere, released over the button";

    Press({100, 0});
    MoveTo({-100, 30});  // moved far, but nothing drags, and it ends over the button's label
    Release();
    EXPECT_EQ(clicks, 2);
    // Three of the four presses start on the button. Each gives it down and up, even the one
    // released over another image, while the press that began elsewhere leaves nothing.
    EXPECT_THAT(journal, ElementsAre("button.down", "button.up", "button.down", "button.up",
                                     "button.down", "button.up"));
}

TEST_F(UiTest, DraggingAParentCancelsTheClickOfTheControlItStartedOn) {
    Image* list = AddImage("list", {0, 0}, {600, 600});
    Image* item = AddImage("item", {0, 0}, {200, 100}, &list->Object());
    Watch(&list->Object(), {PointerEventType::BeginDrag, PointerEventType::EndDrag});
    int clicks = 0;
    item->Object().AddComponent<Button>()->AddClickListener([&] { ++clicks; });

    Press({0, 0});
    MoveTo({0, 30});
    // Coming back to the start does not undo the drag: the 30-pixel move already passed the
    // threshold and gave the gesture to the list, so the release over the item is no click.
    MoveTo({0, 0});
    Release();
    EXPECT_EQ(clicks, 0);
    EXPECT_THAT(journal, ElementsAre("list.begin drag", "list.end drag"));

    Press({0, 0});
    Release();
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, TheSelectedObjectIsTheLastPressedInteractableSelectable) {
    Image* first = AddImage("first", {-300, 0});
    Image* second = AddImage("second", {300, 0});
    AddImage("icon", {0, 0}, {40, 40}, &second->Object());
    AddImage("plain", {0, 500});
    Image* locked = AddImage("locked", {0, -500});
    first->Object().AddComponent<Button>();
    second->Object().AddComponent<Button>();
    locked->Object().AddComponent<Button>()->SetInteractable(false);
    EXPECT_EQ(events->CurrentSelectedGameObject(), nullptr);

    std::vector<std::string> selectedAtClick;
    // Reads the name without a null check, so the selection has to be set by the time the click is
    // delivered.
    first->Object().GetComponent<Button>()->AddClickListener(
        [&] { selectedAtClick.push_back(events->CurrentSelectedGameObject()->Name()); });

    const auto selectedAfterTap = [&](Vector2 at) {
        Press(at);
        Release();
        SceneObject* selected = events->CurrentSelectedGameObject();
        return selected ? selected->Name() : "";
    };
    EXPECT_EQ(selectedAfterTap({-300, 0}), "first");
    EXPECT_EQ(selectedAfterTap({0, 500}), "first") << "a plain image keeps the selection";
    EXPECT_EQ(selectedAfterTap({0, -500}), "first") << "a locked button is not selected";
    EXPECT_EQ(selectedAfterTap({300, 0}), "second") << "through the child icon";
    EXPECT_EQ(selectedAfterTap({-300, 0}), "first");
    EXPECT_THAT(selectedAtClick, ElementsAre("first", "first"));
    EXPECT_EQ(EventSystem::Current(world), events);

    // After its object is destroyed and a frame has run, the selection must read as null, not as a
    // pointer to the dead button.
    world.Destroy(&first->Object());
    loop.RunFrames(1);
    EXPECT_EQ(events->CurrentSelectedGameObject(), nullptr);
}

TEST_F(UiTest, AHandlerThatSwitchesTheEventSystemOffEndsTheDispatch) {
    Image* piece = AddImage("piece", {0, 0});
    Watch(&piece->Object(), kAllEvents);
    piece->Object().GetComponent<EventTrigger>()->AddListener(
        PointerEventType::BeginDrag,
        [&](const PointerEventData&) { events->Object().SetActive(false); });
    Press({0, 0});
    // Sent without the helpers, so the move and the second press arrive in one frame and the
    // listener switches the event system off between them.
    input().Move(0, Screen({50, 0}));
    input().Press(1, Screen({0, 0}));  // a second finger in the same frame is not heard
    loop.RunFrames(1);
    // The release finds no receiver, so neither up nor end drag follows.
    Release();
    EXPECT_THAT(journal, ElementsAre("piece.down", "piece.begin drag"));
    EXPECT_EQ(EventSystem::Current(world), nullptr);
    EXPECT_THAT(inputSystem.Receivers(), IsEmpty());
}

}  // namespace
}  // namespace engine::testing
