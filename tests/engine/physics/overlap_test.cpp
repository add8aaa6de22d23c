/*
 * Checks point queries, area queries and collider bounds against shapes that are turned, offset or
 * scaled by a parent. Shapes are placed through their scene objects, a query considers the layers
 * in its mask, and NameOf reduces the outcome to a name, or "none" without a hit. Bounds is asked
 * of the collider itself and follows its transform at the time of the call.
 */
#include "physics_fixture.h"

namespace engine::testing {
namespace {

using OverlapTest = PhysicsTest;

TEST_F(OverlapTest, PointQueriesFollowShapeTurnOffsetAndWorldScale) {
    // A 2 x 1 box turned a quarter covers x -0.5..0.5, y -1..1.
    Box("upright", {0, 0}, {2, 1})->GetTransform().SetLocalEulerAngles({0, 0, 90});
    // Radius 0.5 doubled by the parent's larger scale; its centre is offset by (1, 0) * 2.
    SceneObject* parent = world.CreateObject("parent");
    parent->GetTransform().SetLocalPosition({4, 0, 0});
    // Unequal scales reveal which one the radius takes: 0.5 * 2 = 1, not 0.5 * 0.5.
    parent->GetTransform().SetLocalScale({2, 0.5f, 1});
    Circle("ball", {0, 0}, 0.5f, parent)->SetOffset({1, 0});
    Box("hidden", {0, -5})->SetLayer(kIgnoreRaycastLayer);
    // The first box was turned after its collider was made, so physics is brought up to date
    // before the queries.
    physics.SyncTransforms();

    // The ball is centred at x 4 + 2 = 6 with radius 1. So (6.9, 0) is inside, (6.8, 0.8) is about
    // 1.13 away and outside although within the square around the circle, and (4.5, 0) is 1.5
    // away. The hidden box is found only by a mask that names its layer.
    const struct {
        Vector2 point;
        LayerMask mask;
        const char* expected;
    } cases[] = {
        {{0, 0.9f}, kDefaultRaycastLayers, "upright"},
        {{0.9f, 0}, kDefaultRaycastLayers, "none"},
        {{0.45f, -0.95f}, kDefaultRaycastLayers, "upright"},
        {{6.9f, 0}, kDefaultRaycastLayers, "ball"},
        {{6, 0.9f}, kDefaultRaycastLayers, "ball"},
        {{6.8f, 0.8f}, kDefaultRaycastLayers, "none"},
        {{4.5f, 0}, kDefaultRaycastLayers, "none"},
        {{0, -5}, kDefaultRaycastLayers, "none"},
        {{0, -5}, LayerBit(kIgnoreRaycastLayer), "hidden"},
        {{0, 0}, LayerBit(kIgnoreRaycastLayer), "none"},
    };
    for (const auto& query : cases) {
        SCOPED_TRACE(std::to_string(query.point.x) + ", " + std::to_string(query.point.y));
        EXPECT_EQ(NameOf(physics.OverlapPoint(query.point, query.mask)), query.expected);
    }
}

TEST_F(OverlapTest, AreaQueriesTakeCornersInAnyOrderAndCountTouching) {
    Box("box", {0, 0});
    Circle("ball", {5, 0}, 1)->SetLayer(7);

    EXPECT_EQ(NameOf(physics.OverlapArea({0.4f, 0.4f}, {2, 2})), "box");
    EXPECT_EQ(NameOf(physics.OverlapArea({2, 2}, {0.4f, 0.4f})), "box");
    // The box spans -0.5..0.5, so the left edge of this area just meets its right edge.
    EXPECT_EQ(NameOf(physics.OverlapArea({0.5f, -3}, {1, 3})), "box") << "touching the edge";
    EXPECT_EQ(NameOf(physics.OverlapArea({0.51f, -3}, {1, 3})), "none");
    EXPECT_EQ(NameOf(physics.OverlapArea({-2, -2}, {2, 2})), "box") << "box inside the area";
    EXPECT_EQ(NameOf(physics.OverlapArea({-0.1f, -0.1f}, {0.1f, 0.1f})), "box")
        << "area inside the box";
    // The area's corner (4.2, 0.8) lies outside the circle although the boxes overlap.
    EXPECT_EQ(NameOf(physics.OverlapArea({3, 0.8f}, {4.2f, 2}, kAllLayers)), "none");
    // The point of this area nearest to the centre (5, 0) is (4.2, 0), 0.8 away and so within
    // radius 1; for the area before it was (4.2, 0.8), about 1.13 away.
    EXPECT_EQ(NameOf(physics.OverlapArea({3, 0}, {4.2f, 2}, kAllLayers)), "ball");
    EXPECT_EQ(NameOf(physics.OverlapArea({3, 0}, {4.2f, 2}, kAllLayers & ~LayerBit(7))), "none");
}

TEST_F(OverlapTest, BoundsAreTheWorldBoxAroundTheShapeAsPlacedNow) {
    SceneObject* parent = world.CreateObject("parent");
    parent->GetTransform().SetLocalScale({2, 1, 1});
    BoxCollider2D* box = Box("box", {1, 1}, {2, 1}, parent);
    box->SetOffset({0.5f, 0});
    // World size 4 x 1, offset (1, 0): centre (3, 1).
    Bounds2D bounds = box->Bounds();
    EXPECT_NEAR(bounds.center.x, 3, 1e-5f);
    EXPECT_NEAR(bounds.center.y, 1, 1e-5f);
    EXPECT_NEAR(bounds.extents.x, 2, 1e-5f);
    EXPECT_NEAR(bounds.extents.y, 0.5f, 1e-5f);

    // Scale applies before the turn: the offset becomes (0.5 * 2, 0) = (1, 0), turns into (0, 1),
    // and added to the position (2, 1) gives (2, 2). The 4 x 1 size turns likewise into extents
    // 0.5 and 2.
    box->GetTransform().SetLocalEulerAngles({0, 0, 90});
    bounds = box->Bounds();
    EXPECT_NEAR(bounds.center.x, 2, 1e-5f) << "the offset turns with the object";
    EXPECT_NEAR(bounds.center.y, 2, 1e-5f);
    EXPECT_NEAR(bounds.extents.x, 0.5f, 1e-5f);
    EXPECT_NEAR(bounds.extents.y, 2, 1e-5f);

    CircleCollider2D* ball = Circle("ball", {0, 0}, 0.5f, parent);
    ball->GetTransform().SetLocalScale({1, 3, 1});
    // Local scale times the parent's is 2 by 3, so the radius is 0.5 * 3 = 1.5 in both directions.
    EXPECT_NEAR(ball->Bounds().extents.x, 1.5f, 1e-5f) << "the larger world scale wins";
    EXPECT_NEAR(ball->Bounds().extents.y, 1.5f, 1e-5f);
}

}  // namespace
}  // namespace engine::testing
