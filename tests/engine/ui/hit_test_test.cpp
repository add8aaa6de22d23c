/*
 * Checks which UI object lies under a point when images overlap, are hidden, or are scaled, turned
 * and squeezed by their own or a parent's transform. Points are given in reference pixels from the
 * canvas centre; Screen converts them to screen positions and the camera turns those into world
 * positions for RaycastUi. HitTest also sends a real press through the input system and compares
 * the journal, while the other tests ask the raycast alone. Canvases are refreshed for each query,
 * so the answer reflects changes made since the last one.
 */
#include <gmock/gmock.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "engine/ui/ui_raycast.h"
#include "support/param_names.h"
#include "ui_fixture.h"

namespace engine::testing {
namespace {

struct HitCase {
    const char* what;
    Vector2 at;
    // The name of the object that should be hit, or an empty string where nothing should be.
    const char* expected;
    friend void PrintTo(const HitCase& c, std::ostream* out) { *out << c.what; }
};

// back (400 x 400) at the centre, then on top of it, in sibling order: front (100 x 100) at
// the centre, a non-raycast glass at (100, 0), an inactive cover at (-100, 0), a disabled
// image at (0, -100); back's own child at (0, 150) draws above back but below its siblings.
class HitTest : public UiTest, public ::testing::WithParamInterface<HitCase> {
  protected:
    HitTest() {
        Image* back = AddImage("back", {0, 0}, {400, 400});
        AddImage("child", {0, 150}, {60, 60}, &back->Object());
        AddImage("front", {0, 0});
        AddImage("glass", {100, 0})->SetRaycastTarget(false);
        AddImage("cover", {-100, 0})->Object().SetActive(false);
        AddImage("disabled", {0, -100})->SetEnabled(false);
        // Images that must not be hit are watched too, so a press that wrongly reaches one appears
        // in the journal under its name.
        for (const char* name : {"back", "child", "front", "glass", "cover", "disabled"}) {
            Watch(world.FindByName(name), {PointerEventType::Down});
        }
        loop.RunFrames(1);
    }
};

TEST_P(HitTest, ThePressGoesToTheTopmostActiveRaycastTarget) {
    const HitCase c = GetParam();
    Press(c.at);
    Release();
    const std::vector<std::string> expected =
        *c.expected ? std::vector<std::string>{std::string(c.expected) + ".down"}
                    : std::vector<std::string>{};
    EXPECT_EQ(journal, expected) << c.what;
    // Asks the raycast directly as well, so the delivered event and the query have to agree on the
    // same object.
    SceneObject* hit = RaycastUi(RefreshCanvases(world, inputSystem.MainCamera()),
                                 inputSystem.MainCamera().ScreenToWorld(Screen(c.at)));
    EXPECT_EQ(hit ? hit->Name() : "", c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Layers, HitTest,
    ::testing::Values(HitCase{"later sibling on top", {10, 10}, "front"},
                      HitCase{"corner of the front image", {49, -49}, "front"},
                      HitCase{"just outside it", {51, 0}, "back"},
                      HitCase{"non-raycast image lets the press through", {100, 0}, "back"},
                      HitCase{"inactive image never hit", {-100, 0}, "back"},
                      HitCase{"disabled image never hit", {0, -100}, "back"},
                      HitCase{"child above its parent", {0, 150}, "child"},
                      HitCase{"nothing outside every image", {300, 300}, ""}),
    testing_support::PrintedName());

TEST_F(UiTest, InactiveParentsHideTheirImagesAndAScaledRotatedParentMovesTheRectangle) {
    Image* panel = AddImage("panel", {0, 0}, {10, 10});
    AddImage("inner", {0, 0}, {100, 40}, &panel->Object());
    // The panel must not answer for itself; otherwise a hit on it could hide a miss on the inner
    // image.
    panel->SetRaycastTarget(false);
    panel->GetTransform().SetLocalScale({2, 2, 1});
    panel->GetTransform().SetLocalEulerAngles({0, 0, 90});
    const auto hitAt = [&](Vector2 reference) {
        SceneObject* hit = RaycastUi(RefreshCanvases(world, inputSystem.MainCamera()),
                                     inputSystem.MainCamera().ScreenToWorld(Screen(reference)));
        return hit ? hit->Name() : "";
    };
    // Turned a quarter and doubled, the 100 x 40 rectangle spans 80 across and 200 up.
    EXPECT_EQ(hitAt({0, 95}), "inner");
    // Half of 80 is 40, so 39 is inside and 41 outside; half of 200 is 100, so 95 is inside and
    // 105 outside.
    EXPECT_EQ(hitAt({39, 0}), "inner");
    EXPECT_EQ(hitAt({41, 0}), "");
    EXPECT_EQ(hitAt({0, 105}), "");
    panel->Object().SetActive(false);
    EXPECT_EQ(hitAt({0, 0}), "");
}

// A 200 x 40 bar turned by the angles the levels use: a press on its long axis hits it, the
// same press mirrored across the horizontal (where a turn the other way would put the bar)
// misses it.
TEST_F(UiTest, ARotatedImageIsHitAlongItsOwnTurnedAxis) {
    // The mirrored point is off the bar's axis by twice the angle. At 25 degrees that puts it 90 *
    // sin 50, about 69 pixels, from the axis, far beyond the half thickness of 20; the other two
    // angles leave it further still.
    for (const float degrees : {25.0f, 45.0f, -30.0f}) {
        SCOPED_TRACE(degrees);
        SceneObject* holder = world.CreateObject("holder", &canvas->Object());
        Image* bar = AddImage("bar", {0, 0}, {200, 40}, holder);
        bar->GetTransform().SetLocalEulerAngles({0, 0, degrees});
        const double radians = degrees * std::numbers::pi / 180.0;
        // Gives a point at a signed distance along the turned bar; a sign of -1 flips its y. At 25
        // degrees a distance of 90 gives about (82, 38), inside the bar's half length of 100.
        const auto along = [&](float distance, float sign) {
            return Vector2{static_cast<float>(distance * std::cos(radians)),
                           static_cast<float>(sign * distance * std::sin(radians))};
        };
        const auto hitAt = [&](Vector2 reference) {
            SceneObject* hit = RaycastUi(RefreshCanvases(world, inputSystem.MainCamera()),
                                         inputSystem.MainCamera().ScreenToWorld(Screen(reference)));
            return hit ? hit->Name() : "";
        };
        EXPECT_EQ(hitAt(along(90, 1)), "bar");
        EXPECT_EQ(hitAt(along(-90, 1)), "bar");
        EXPECT_EQ(hitAt(along(90, -1)), "");
        EXPECT_EQ(hitAt(along(-90, -1)), "");
        // Removes the bar before the next angle, so an earlier bar cannot answer for a later one.
        world.Destroy(holder);
        loop.RunFrames(1);
    }
}

// An answer that grows from nothing, under every other case of a squeezed or see-through image:
// each sits over `back`, 100 x 100 at the centre before its change.
TEST_F(UiTest, ImagesWithNoAreaTakeNoPressAndMirroredOrInvisibleOnesStillDo) {
    struct Case {
        const char* what;
        // Applied after both images exist, so it can also reach the parent they share.
        std::function<void(Image&)> change;
        Vector2 at;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"zero scale",
         [](Image& i) {
             i.GetTransform().SetLocalScale({0, 0, 1});
         },
         {300, 300},
         "back"},
        {"zero scale, at its centre",
         [](Image& i) {
             // The hard case of zero scale: the image has collapsed onto the very point that is
             // pressed, and must still let the press through.
             i.GetTransform().SetLocalScale({0, 0, 1});
         },
         {0, 0},
         "back"},
        {"zero width",
         [](Image& i) {
             // Squeezes the image to a vertical line through the pressed point; its height alone
             // does not make it a target.
             i.GetTransform().SetLocalScale({0, 1, 1});
         },
         {0, 0},
         "back"},
        {"zero size",
         [](Image& i) {
             i.SetSize({0, 0});
         },
         {0, 0},
         "back"},
        {"parent at zero scale",
         [](Image& i) {
             // The parent is the holder of both images, so `back` collapses along with the image
             // on top and nothing is left to hit.
             i.GetTransform().Parent()->SetLocalScale({0, 0, 1});
         },
         {0, 0},
         ""},
        {"negative scale mirrors the rectangle",
         [](Image& i) {
             // A factor of -2 flips the image and doubles its width, so it reaches 100 to either
             // side. The press at 90 would miss the unscaled image, which ends at 50, and so
             // proves that the size of the factor counts and its sign does not.
             i.GetTransform().SetLocalScale({-2, 1, 1});
         },
         {90, 0},
         "grown"},
        {"alpha zero is an invisible touch area",
         [](Image& i) {
             // Transparency plays no part in hit testing; a raycast target stays one at alpha 0.
             i.SetColor({1, 1, 1, 0});
         },
         {0, 0},
         "grown"},
    };
    for (const Case& c : cases) {
        SceneObject* holder = world.CreateObject("holder", &canvas->Object());
        // Added first, so it lies below the changed image, and large enough, 400 to each side, to
        // catch the press at (300, 300).
        AddImage("back", {0, 0}, {800, 800}, holder);
        Image* grown = AddImage("grown", {0, 0}, {100, 100}, holder);
        c.change(*grown);
        const Vector2 point = inputSystem.MainCamera().ScreenToWorld(Screen(c.at));
        SceneObject* hit = RaycastUi(RefreshCanvases(world, inputSystem.MainCamera()), point);
        EXPECT_EQ(hit ? hit->Name() : "", c.expected) << c.what;
        world.Destroy(holder);
        loop.RunFrames(1);
    }
}

}  // namespace
}  // namespace engine::testing
