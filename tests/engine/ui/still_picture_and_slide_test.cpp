/*
 * Tests two UI components in a real world on a manual clock by reading back transforms. One test
 * takes a scaled picture of level objects and changes the originals, to see that the copy holds
 * until the next showing; the other slides a panel in twice with a follower. Both set the fields
 * while the object is inactive, because activating it takes the picture or starts the slide.
 */
#include <gtest/gtest.h>

#include "bimbop/engine/core/transform.h"
#include "bimbop/engine/tween/tweens.h"
#include "engine/tween/slide_in.h"
#include "engine/ui/still_picture.h"
#include "engine/ui/text.h"
#include "ui_fixture.h"

namespace engine::testing {
namespace {

class StillPictureTest : public UiTest {
  protected:
    /// The copy of `path` below the still's picture root, or null.
    const SceneObject* Copy(const StillPicture& still, const std::string& path) {
        // Child 0 is the root that holds the copies, so call this only once the still has been
        // shown.
        const Transform& root = still.GetTransform().GetChild(0);
        const Transform* at = &root;
        std::size_t begin = 0;
        // `end` is clamped to the path's length, so the last name moves `begin` past it and ends
        // the loop. For "Level/Answer" (12 characters) the names are [0, 5) and [6, 12), then
        // begin is 13.
        while (begin <= path.size()) {
            const std::size_t end = std::min(path.find('/', begin), path.size());
            const std::string name = path.substr(begin, end - begin);
            const Transform* found = nullptr;
            for (const Transform* child : at->Children()) {
                found = child->Object().Name() == name ? child : found;
            }
            if (found == nullptr) {
                return nullptr;
            }
            at = found;
            begin = end + 1;
        }
        return &at->Object();
    }

    Tweens tweens{world};
};

TEST_F(StillPictureTest, CopiesWhatTheSourcesShowShrunkAroundItsCentreWithoutBehaviour) {
    SceneObject* level = world.CreateObject("Level", &canvas->Object());
    Image* button = AddImage("Answer", {300, -200}, {200, 100}, level);
    button->SetSprite("star");
    button->SetColor({1, 0, 0, 1});
    button->GetTransform().SetLocalEulerAngles({0, 0, 30});
    auto* caption = world.CreateObject("Caption", &button->Object())->AddComponent<Text>();
    caption->SetText("12");
    caption->SetFontSize(72);
    AddImage("Hidden", {0, 0}, {50, 50}, level)->Object().SetActive(false);
    SceneObject* absent = world.CreateObject("OtherLevel", &canvas->Object());
    absent->SetActive(false);

    SceneObject* panel = world.CreateObject("Panel", &canvas->Object());
    panel->SetActive(false);
    panel->GetTransform().SetLocalPosition({0, 100, 0});
    auto* still = panel->AddComponent<StillPicture>();
    still->sources = {MakeHandle(level), MakeHandle(absent)};
    still->scale = 0.5f;
    panel->SetActive(true);
    // The scene may be hidden at once: the picture keeps what it showed.
    level->SetActive(false);

    const SceneObject* answer = Copy(*still, "Level/Answer");
    ASSERT_NE(answer, nullptr);
    // Measured in canvas space, so the panel's own offset counts: the button's (300, -200) halves
    // to (150, -100), and the panel at y 100 lifts that to (150, 0). The angle is not scaled.
    const Vector3 where =
        canvas->GetTransform().InverseTransformPoint(answer->GetTransform().Position());
    EXPECT_NEAR(where.x, 150, 1e-3);
    EXPECT_NEAR(where.y, 100 - 100, 1e-3);
    EXPECT_NEAR(answer->GetTransform().WorldRotationZ(), 30, 1e-3);
    const auto* drawn = answer->GetComponent<Image>();
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->Sprite(), "star");
    EXPECT_EQ(drawn->GetColor().g, 0);
    EXPECT_FALSE(drawn->RaycastTarget());
    const SceneObject* text = Copy(*still, "Level/Answer/Caption");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetComponent<Text>()->GetText(), "12");
    EXPECT_EQ(Copy(*still, "Level/Hidden"), nullptr);
    EXPECT_EQ(Copy(*still, "OtherLevel"), nullptr);

    // Shown again, it shows the sources as they are then, and only that.
    level->SetActive(true);
    // Changed while the old picture is still up, so the new text can only come from a second copy.
    // The child count of 1 below shows that the new root replaces the old one.
    caption->SetText("7");
    panel->SetActive(false);
    panel->SetActive(true);
    loop.RunFrames(1);
    EXPECT_EQ(still->GetTransform().ChildCount(), 1u);
    EXPECT_EQ(Copy(*still, "Level/Answer/Caption")->GetComponent<Text>()->GetText(), "7");
}

TEST_F(StillPictureTest, SlideInMovesFromItsOffsetBackToItsPlaceEachTimeAndCarriesAFollower) {
    SceneObject* panel = world.CreateObject("Panel", &canvas->Object());
    panel->GetTransform().SetLocalPosition({0, -500, 0});
    panel->SetActive(false);
    auto* slide = panel->AddComponent<SlideIn>();
    slide->offset = {0, -400};
    slide->seconds = 0.25f;
    SceneObject* card = world.CreateObject("Card", &canvas->Object());
    card->GetTransform().SetLocalPosition({0, -600, 0});

    for (int shown = 0; shown < 2; ++shown) {
        panel->SetActive(true);
        slide->Carry(*card);
        // The start is the resting place plus the offset, -500 + -400 = -900, and it is taken
        // before a frame has run.
        EXPECT_NEAR(panel->GetTransform().LocalPosition().y, -900, 1e-3);
        loop.RunFrames(3);
        // Three frames must end inside the 0.25 second slide, or the strict bounds fail. The
        // follower is compared by its distance from rest: with the panel at -700, the card belongs
        // at -800.
        const float partway = panel->GetTransform().LocalPosition().y;
        EXPECT_GT(partway, -900);
        EXPECT_LT(partway, -500);
        // The follower is the same distance along its own way.
        EXPECT_NEAR(card->GetTransform().LocalPosition().y - -600, partway - -500, 1e-3);
        loop.RunFrames(15);
        EXPECT_NEAR(panel->GetTransform().LocalPosition().y, -500, 1e-3);
        EXPECT_NEAR(card->GetTransform().LocalPosition().y, -600, 1e-3);
        // Hidden half way, it starts again from its offset next time, not from where it stopped.
        panel->SetActive(false);
    }
    slide->playOnEnable = false;
    // With playOnEnable off, showing leaves the panel at rest; Play then moves it to the offset at
    // once, without a frame between.
    panel->SetActive(true);
    EXPECT_NEAR(panel->GetTransform().LocalPosition().y, -500, 1e-3);
    slide->Play();
    EXPECT_NEAR(panel->GetTransform().LocalPosition().y, -900, 1e-3);
}

}  // namespace
}  // namespace engine::testing
