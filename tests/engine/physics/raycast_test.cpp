/*
 * Checks what a ray reports: whether it hits, which collider, how far away, at what point and with
 * which normal. A table runs single rays against one wall, rebuilt for every entry; the tests
 * after it place several colliders to check the choice between them, long range, and when a moved
 * transform becomes visible. Tests that loop load an empty scene at the end of each pass, so no
 * collider from one pass can answer in the next.
 */
#include <cmath>
#include <functional>
#include <limits>

#include "physics_fixture.h"

namespace engine::testing {
namespace {

constexpr float kFar = Physics2D::kUnlimitedDistance;

struct RayCase {
    const char* name;
    // Changes the wall before the ray is cast; nullptr makes an empty function, which the test
    // skips, leaving the unit box as built.
    std::function<void(BoxCollider2D& wall)> arrange;
    Vector2 origin;
    Vector2 direction;
    // The table brackets the face at 1.5 with this limit: 1.49 misses and 1.51 hits. A limit of 0
    // still hits when the origin is inside the wall.
    float maxDistance;
    LayerMask mask;
    bool hits;
    // Measured along the normalised direction, so direction {4, 0} still gives 1.5. It is 0 for an
    // origin inside or on the outline, and is compared only after a hit.
    float distance;
    // From outside this is the normal of the face struck. From inside or on the outline it is the
    // reversed unit direction, so {0, 1} gives {0, -1}, and a zero direction gives a zero normal.
    Vector2 normal;
};

// The wall is a unit box at (2, 0): its near face is 1.5 from the origin along +x.
const RayCase kRayCases[] = {
    {"near face", nullptr, {0, 0}, {1, 0}, kFar, kDefaultRaycastLayers, true, 1.5f, {-1, 0}},
    {"direction length is not distance",
     nullptr,
     {0, 0},
     {4, 0},
     kFar,
     kDefaultRaycastLayers,
     true,
     1.5f,
     {-1, 0}},
    {"just short of the wall", nullptr, {0, 0}, {1, 0}, 1.49f, kDefaultRaycastLayers, false, 0, {}},
    {"just past the wall",
     nullptr,
     {0, 0},
     {1, 0},
     1.51f,
     kDefaultRaycastLayers,
     true,
     1.5f,
     {-1, 0}},
    {"pointing away", nullptr, {0, 0}, {-1, 0}, kFar, kDefaultRaycastLayers, false, 0, {}},
    {"origin inside", nullptr, {2, 0.25f}, {1, 0}, kFar, kDefaultRaycastLayers, true, 0, {-1, 0}},
    {"origin inside, zero distance",
     nullptr,
     {2, 0.25f},
     {0, 1},
     0,
     kDefaultRaycastLayers,
     true,
     0,
     {0, -1}},
    {"origin on the outline",
     nullptr,
     {1.5f, 0},
     {-1, 0},
     kFar,
     kDefaultRaycastLayers,
     true,
     0,
     {1, 0}},
    {"zero direction outside", nullptr, {0, 0}, {0, 0}, kFar, kDefaultRaycastLayers, false, 0, {}},
    {"zero direction inside",
     nullptr,
     {1.75f, 0},
     {0, 0},
     kFar,
     kDefaultRaycastLayers,
     true,
     0,
     {0, 0}},
    {"disabled component",
     [](BoxCollider2D& wall) { wall.SetEnabled(false); },
     {0, 0},
     {1, 0},
     kFar,
     kDefaultRaycastLayers,
     false,
     0,
     {}},
    {"disabled component, origin inside",
     [](BoxCollider2D& wall) { wall.SetEnabled(false); },
     {2, 0},
     {0, 0},
     kFar,
     kDefaultRaycastLayers,
     false,
     0,
     {}},
    {"inactive object",
     [](BoxCollider2D& wall) { wall.Object().SetActive(false); },
     {0, 0},
     {1, 0},
     kFar,
     kDefaultRaycastLayers,
     false,
     0,
     {}},
    {"layer outside the mask",
     [](BoxCollider2D& wall) { wall.SetLayer(5); },
     {0, 0},
     {1, 0},
     kFar,
     kAllLayers & ~LayerBit(5),
     false,
     0,
     {}},
    {"layer outside the mask, origin inside",
     [](BoxCollider2D& wall) { wall.SetLayer(5); },
     {2, 0},
     {1, 0},
     kFar,
     kAllLayers & ~LayerBit(5),
     false,
     0,
     {}},
    {"layer in the mask",
     [](BoxCollider2D& wall) { wall.SetLayer(5); },
     {0, 0},
     {1, 0},
     kFar,
     LayerBit(5),
     true,
     1.5f,
     {-1, 0}},
    {"ignore-raycast layer, default mask",
     [](BoxCollider2D& wall) { wall.SetLayer(kIgnoreRaycastLayer); },
     {0, 0},
     {1, 0},
     kFar,
     kDefaultRaycastLayers,
     false,
     0,
     {}},
    {"ignore-raycast layer, all layers",
     [](BoxCollider2D& wall) { wall.SetLayer(kIgnoreRaycastLayer); },
     {0, 0},
     {1, 0},
     kFar,
     kAllLayers,
     true,
     1.5f,
     {-1, 0}},
    {"trigger",
     [](BoxCollider2D& wall) { wall.SetTrigger(true); },
     {0, 0},
     {1, 0},
     kFar,
     kDefaultRaycastLayers,
     true,
     1.5f,
     {-1, 0}},
    {"turned a quarter, narrow face",
     [](BoxCollider2D& wall) {
         // The quarter turn puts the 0.5 side along x, so the near face is at 2 - 0.25 = 1.75;
         // unturned it would be at 2 - 1.5 = 0.5.
         wall.SetSize({3, 0.5f});
         wall.GetTransform().SetLocalEulerAngles({0, 0, 90});
     },
     {0, 0},
     {1, 0},
     kFar,
     kDefaultRaycastLayers,
     true,
     1.75f,
     {-1, 0}},
};

using RaycastTest = PhysicsTest;

TEST_F(RaycastTest, TableOfRaysAgainstOneWall) {
    for (const RayCase& ray : kRayCases) {
        SCOPED_TRACE(ray.name);
        BoxCollider2D* wall = Box("wall", {2, 0});
        if (ray.arrange) {
            ray.arrange(*wall);
        }
        // A turn made by arrange reaches physics in this frame's physics phase; cast before it,
        // the ray would meet the wall unturned.
        loop.RunFrames(1);
        const auto hit = physics.Raycast(ray.origin, ray.direction, ray.maxDistance, ray.mask);
        ASSERT_EQ(hit.has_value(), ray.hits);
        if (hit) {
            EXPECT_EQ(hit->collider, wall);
            EXPECT_NEAR(hit->distance, ray.distance, 1e-4f);
            const float length = ray.direction.Length();
            // A zero direction can't be normalised; keeping unit at zero avoids the division and
            // makes the expected point the origin itself.
            const Vector2 unit = length > 0 ? ray.direction / length : Vector2{};
            EXPECT_NEAR(hit->point.x, ray.origin.x + unit.x * ray.distance, 1e-4f);
            EXPECT_NEAR(hit->point.y, ray.origin.y + unit.y * ray.distance, 1e-4f);
            EXPECT_NEAR(hit->normal.x, ray.normal.x, 1e-4f);
            EXPECT_NEAR(hit->normal.y, ray.normal.y, 1e-4f);
        }
        world.LoadScene([](World&) {});
    }
}

TEST_F(RaycastTest, NearestAlongTheRayWinsWhateverTheCreationOrder) {
    Box("far", {4, 0});
    Box("near", {2, 0});
    Circle("behind", {-2, 0}, 0.5f);
    EXPECT_EQ(NameOf(physics.Raycast({0, 0}, {1, 0}).value().collider), "near");
    // The near faces are at 1.5 and 3.5, so a limit of 2 leaves one candidate and 1.4 leaves none.
    EXPECT_EQ(NameOf(physics.Raycast({0, 0}, {1, 0}, 2).value().collider), "near");
    EXPECT_FALSE(physics.Raycast({0, 0}, {1, 0}, 1.4f));
    // The length 3 must not scale the answer: the circle's edge is at -2 + 0.5 = -1.5, so the
    // distance is 1.5.
    const auto back = physics.Raycast({0, 0}, {-3, 0});
    ASSERT_TRUE(back);
    EXPECT_EQ(NameOf(back->collider), "behind");
    EXPECT_NEAR(back->distance, 1.5f, 1e-4f);
}

TEST_F(RaycastTest, UnlimitedRayReachesFarColliders) {
    Box("distant", {0, 5000}, {10, 10});
    const auto hit = physics.Raycast({0, 0}, {0, 1});
    ASSERT_TRUE(hit);
    // The face is at 5000 - 5. Floats of this size lie about 0.0005 apart, so the 1e-4 tolerance
    // used elsewhere would be finer than one step.
    EXPECT_NEAR(hit->distance, 4995, 0.01f);
}

TEST_F(RaycastTest, EqualCandidatesAnswerTheFirstCreatedInEveryQuery) {
    for (bool aFirst : {true, false}) {
        SCOPED_TRACE(aFirst ? "a made first" : "b made first");
        for (const char* name : aFirst ? std::vector{"a", "b"} : std::vector{"b", "a"}) {
            Box(name, {2, 0});
        }
        const std::string first = aFirst ? "a" : "b";
        // Both boxes cover the same square. The rays tie at distance 1.5, then at 0 from inside,
        // then with no direction; the point and area queries must settle the tie the same way.
        EXPECT_EQ(NameOf(physics.Raycast({0, 0}, {1, 0}).value().collider), first);
        EXPECT_EQ(NameOf(physics.Raycast({2, 0}, {1, 0}).value().collider), first);
        EXPECT_EQ(NameOf(physics.Raycast({2, 0}, {0, 0}).value().collider), first);
        EXPECT_EQ(NameOf(physics.OverlapPoint({2, 0})), first);
        EXPECT_EQ(NameOf(physics.OverlapArea({1, -1}, {3, 1})), first);
        world.LoadScene([](World&) {});
    }
}

TEST_F(RaycastTest, QueriesSeeMovesAtThePhysicsPhaseOrOnSync) {
    BoxCollider2D* wall = Box("wall", {2, 0});
    wall->GetTransform().SetPosition({5, 0, 0});
    // The move has changed the transform alone: physics keeps the place that Box synchronised, so
    // the face still answers at 1.5 and not at 4.5.
    EXPECT_NEAR(physics.Raycast({0, 0}, {1, 0}).value().distance, 1.5f, 1e-4f) << "not yet moved";
    loop.RunFrames(1);
    EXPECT_NEAR(physics.Raycast({0, 0}, {1, 0}).value().distance, 4.5f, 1e-4f);
    wall->GetTransform().SetPosition({3, 0, 0});
    physics.SyncTransforms();
    EXPECT_NEAR(physics.Raycast({0, 0}, {1, 0}).value().distance, 2.5f, 1e-4f);
}

}  // namespace
}  // namespace engine::testing
