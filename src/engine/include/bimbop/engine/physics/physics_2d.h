#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>

#include "bimbop/engine/core/world.h"
#include "bimbop/engine/math/vector.h"
#include "bimbop/engine/physics/collider_2d.h"
#include "bimbop/engine/physics/layer_mask.h"
#include "bimbop/engine/physics/raycast_hit_2d.h"
#include "bimbop/engine/physics/trigger_contacts.h"

class b2Body;
class b2World;

namespace engine {

/// A world's 2D physics on Box2D, without gravity. Colliders (BoxCollider2D,
/// CircleCollider2D) join it when enabled and leave it when disabled, deactivated or
/// destroyed. At each physics phase the colliders follow their transforms, the physics
/// steps, and trigger enter / exit calls go out; leaving ends a collider's overlaps with exit
/// calls at once. Queries see colliders where the last physics phase (or SyncTransforms, or
/// their enabling) placed them. Where colliders qualify equally, a query answers the one
/// created first. Main thread only.
class Physics2D : public FrameSystem {
  public:
    /// A ray length with no limit: the default for Raycast().
    static constexpr float kUnlimitedDistance = std::numeric_limits<float>::infinity();

    /// Adds itself to the world's systems. Colliders enabled before it exists take no part
    /// until enabled again. Must be destroyed before its world.
    explicit Physics2D(World& world);
    ~Physics2D() override;
    Physics2D(const Physics2D&) = delete;
    Physics2D& operator=(const Physics2D&) = delete;

    /// At FramePhase::Physics syncs the colliders, steps by the game delta time and sends the
    /// trigger calls; other phases do nothing.
    void Step(FramePhase phase) override;
    /// Moves every collider to where its transform and fields place it now, as each physics
    /// phase does first; for queries that must see moves made since.
    void SyncTransforms();

    /// The nearest collider on the mask's layers along the ray, triggers included. One that
    /// contains the origin is hit at distance 0; a zero direction asks only that (a point
    /// query). A hit at exactly `maxDistance` counts.
    std::optional<RaycastHit2D> Raycast(Vector2 origin, Vector2 direction,
                                        float maxDistance = kUnlimitedDistance,
                                        LayerMask mask = kDefaultRaycastLayers) const;
    /// A collider on the mask's layers that contains the point (its outline included), or
    /// nullptr.
    Collider2D* OverlapPoint(Vector2 point, LayerMask mask = kDefaultRaycastLayers) const;
    /// A collider on the mask's layers that overlaps or touches the axis-aligned rectangle
    /// with these opposite corners, or nullptr.
    Collider2D* OverlapArea(Vector2 cornerA, Vector2 cornerB,
                            LayerMask mask = kDefaultRaycastLayers) const;

  private:
    friend class Collider2D;

    struct Member {
        Collider2D* collider;
        b2Body* body;
        ColliderShape shape;
        bool trigger;
    };

    /// Called by a collider as it becomes enabled; a second call does nothing.
    void Join(Collider2D& collider);
    /// Called by a collider as it stops being enabled; sends the exits of its overlaps.
    void Leave(Collider2D& collider);
    bool TakesPart(const Collider2D& collider) const;
    b2Body* CreateBody(Collider2D& collider, const ColliderShape& shape, bool trigger);
    void Follow(Member& member);
    void AnnounceTriggers();
    /// How far a ray from `origin` can go before it has passed every collider.
    float Reach(Vector2 origin) const;

    World& world_;
    std::unique_ptr<b2World> physics_;
    std::map<std::uint64_t, Member> members_;  // by creation order
    TriggerContacts triggers_;
};

}  // namespace engine
