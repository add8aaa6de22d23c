/*
 * Checks how transforms combine position, rotation and scale through a parent, and how the
 * hierarchy behaves when objects change parent or order. The tests set local values and read world
 * values, or the reverse, so both directions of the conversion are covered.
 */
#include <gmock/gmock.h>

#include "world_fixture.h"

namespace engine::testing {
namespace {

// Compares with a tolerance because rotating by 90 degrees in floats does not give exact zeros and
// ones.
void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

using TransformTest = WorldTest;

TEST_F(TransformTest, WorldPositionGoesThroughParentPositionRotationAndScale) {
    Transform& parent = world.CreateObject("parent")->GetTransform();
    parent.SetLocalPosition({1, 2, 0});
    parent.SetLocalEulerAngles({0, 0, 90});
    parent.SetLocalScale({2, 2, 1});
    Transform& child = world.CreateObject("child", &parent.Object())->GetTransform();
    child.SetLocalPosition({1, 0, 0});
    // Scale, then rotate, then move: (1, 0) becomes (2, 0), then (0, 2), and adding (1, 2) gives
    // (1, 4).
    ExpectNear(child.Position(), {1, 4, 0});
    child.SetPosition({-1, 2, 0});
    // The same steps undone in reverse: (-1, 2) less (1, 2) is (-2, 0), turned back it is (0, 2),
    // and halved it is (0, 1).
    ExpectNear(child.LocalPosition(), {0, 1, 0});
    ExpectNear(child.LossyScale(), {2, 2, 1});
    EXPECT_FLOAT_EQ(child.WorldRotationZ(), 90);
}

TEST_F(TransformTest, ReparentingKeepsWorldPlacementOnlyWhenAsked) {
    Transform& a = world.CreateObject("a")->GetTransform();
    a.SetLocalPosition({5, 0, 0});
    a.SetLocalScale({2, 2, 2});
    Transform& moved = world.CreateObject("moved")->GetTransform();
    moved.SetLocalPosition({1, 1, 0});
    // To stay in place, the local position must become (-2, 0.5, 0) and the local scale 0.5.
    moved.SetParent(&a, true);
    ExpectNear(moved.Position(), {1, 1, 0});
    ExpectNear(moved.LossyScale(), {1, 1, 1});
    Transform& kept = world.CreateObject("kept")->GetTransform();
    kept.SetLocalPosition({1, 1, 0});
    kept.SetParent(&a, false);
    // The local values are kept and now read through the parent: 1 * 2 + 5 is 7, and 1 * 2 + 0 is
    // 2.
    ExpectNear(kept.Position(), {7, 2, 0});
    EXPECT_EQ(world.Find("a/kept"), &kept.Object());
}

TEST_F(TransformTest, SiblingOrderAndChildrenByIndex) {
    SceneObject* panel = world.CreateObject("panel");
    for (const char* name : {"x", "y", "z"}) {
        world.CreateObject(name, panel);
    }
    Transform& t = panel->GetTransform();
    // Turns x, y, z into y, z, x; the others close up, so x is then at index 2.
    t.GetChild(0).SetAsLastSibling();
    EXPECT_EQ(t.GetChild(0).Object().Name(), "y");
    EXPECT_EQ(t.GetChild(2).Object().Name(), "x");
    EXPECT_EQ(t.GetChild(2).SiblingIndex(), 2u);
    t.GetChild(2).SetAsFirstSibling();
    EXPECT_EQ(t.GetChild(0).Object().Name(), "x");
}

TEST_F(TransformTest, ReparentingUnderItsOwnDescendantIsRefused) {
    SceneObject* a = world.CreateObject("a");
    SceneObject* b = world.CreateObject("b", a);
    // Accepting this would make a loop of parents with no root, so the call must leave a where it
    // was.
    a->GetTransform().SetParent(&b->GetTransform());
    EXPECT_EQ(a->GetTransform().Parent(), nullptr);
}

TEST_F(TransformTest, ReparentingUnderAnInactiveObjectDeactivatesInHierarchy) {
    SceneObject* hidden = world.CreateObject("hidden");
    hidden->SetActive(false);
    SceneObject* piece = world.CreateObject("piece");
    piece->GetTransform().SetParent(&hidden->GetTransform());
    // The object's own flag is untouched; only the combined state follows the inactive parent.
    EXPECT_TRUE(piece->ActiveSelf());
    EXPECT_FALSE(piece->ActiveInHierarchy());
}

}  // namespace
}  // namespace engine::testing
