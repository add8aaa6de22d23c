#include "bimbop/engine/physics/physics_2d.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "bimbop/engine/core/scene_object.h"

namespace engine {

namespace {

// Box2D needs shapes with some size; smaller ones are grown to this, in world units.
constexpr float kSmallestHalfSize = 1e-4f;
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;

b2Vec2 ToB2(Vector2 v) {
    return {v.x, v.y};
}

Vector2 FromB2(b2Vec2 v) {
    return {v.x, v.y};
}

Collider2D& ColliderOf(b2Fixture& fixture) {
    return *reinterpret_cast<Collider2D*>(fixture.GetUserData().pointer);
}

float BodyAngle(const Collider2D& collider) {
    return static_cast<float>(collider.GetTransform().WorldRotationZ() * std::numbers::pi / 180.0);
}

b2PolygonShape Rectangle(Vector2 center, Vector2 halfSize) {
    b2PolygonShape rectangle;
    rectangle.SetAsBox(std::max(halfSize.x, kSmallestHalfSize),
                       std::max(halfSize.y, kSmallestHalfSize), ToB2(center), 0);
    // Box2D pads polygons with a skin for stacking solid bodies; these shapes are only
    // overlapped and hit by rays, so they keep their exact outline.
    rectangle.m_radius = 0;
    return rectangle;
}

void AddFixture(b2Body& body, Collider2D& collider, const ColliderShape& shape, bool trigger) {
    b2FixtureDef fixture;
    fixture.isSensor = trigger;
    fixture.density = 0;
    fixture.userData.pointer = reinterpret_cast<uintptr_t>(&collider);
    if (shape.kind == ColliderShape::Kind::Circle) {
        b2CircleShape circle;
        circle.m_p = ToB2(shape.center);
        circle.m_radius = std::max(shape.radius, kSmallestHalfSize);
        fixture.shape = &circle;
        body.CreateFixture(&fixture);
        return;
    }
    const b2PolygonShape rectangle = Rectangle(shape.center, shape.halfSize);
    fixture.shape = &rectangle;
    body.CreateFixture(&fixture);
}

/// Keeps the matching collider created first among those a query reports.
template <typename Matches>
class FirstCreated : public b2QueryCallback {
  public:
    FirstCreated(LayerMask mask, Matches matches) : mask_(mask), matches_(matches) {}

    bool ReportFixture(b2Fixture* fixture) override {
        Collider2D& collider = ColliderOf(*fixture);
        if (MaskHasLayer(mask_, collider.Layer()) &&
            (found_ == nullptr || collider.CreationOrder() < found_->CreationOrder()) &&
            matches_(*fixture)) {
            found_ = &collider;
        }
        return true;
    }
    Collider2D* Found() const { return found_; }

  private:
    LayerMask mask_;
    Matches matches_;
    Collider2D* found_ = nullptr;
};

/// Keeps the nearest hit of a ray, the collider created first among equally near ones.
class NearestHit : public b2RayCastCallback {
  public:
    explicit NearestHit(LayerMask mask) : mask_(mask) {}

    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal,
                        float fraction) override {
        Collider2D& collider = ColliderOf(*fixture);
        if (!MaskHasLayer(mask_, collider.Layer())) {
            return -1;
        }
        if (collider_ == nullptr || fraction < fraction_ ||
            (fraction == fraction_ && collider.CreationOrder() < collider_->CreationOrder())) {
            collider_ = &collider;
            point_ = FromB2(point);
            normal_ = FromB2(normal);
            fraction_ = fraction;
        }
        // Not clipped to this hit, so that an equally near one is reported too.
        return 1;
    }

    Collider2D* collider_ = nullptr;
    Vector2 point_;
    Vector2 normal_;
    float fraction_ = 0;

  private:
    LayerMask mask_;
};

}  // namespace

Physics2D::Physics2D(World& world)
    : world_(world), physics_(std::make_unique<b2World>(b2Vec2(0, 0))) {
    // Bodies are moved by setting their transforms, which does not wake a sleeping body.
    physics_->SetAllowSleeping(false);
    // Nothing moves by velocity, so there is no tunnelling for continuous collision to catch.
    physics_->SetContinuousPhysics(false);
    world_.AddSystem(this);
}

Physics2D::~Physics2D() {
    world_.RemoveSystem(this);
    triggers_.Clear();
}

void Physics2D::Step(FramePhase phase) {
    if (phase != FramePhase::Physics) {
        return;
    }
    SyncTransforms();
    physics_->Step(world_.Time().deltaTime, kVelocityIterations, kPositionIterations);
    AnnounceTriggers();
}

void Physics2D::SyncTransforms() {
    for (auto& [order, member] : members_) {
        Follow(member);
    }
}

void Physics2D::Follow(Member& member) {
    Collider2D& collider = *member.collider;
    const ColliderShape shape = collider.BodyShape();
    const bool trigger = collider.IsTrigger();
    if (shape != member.shape || trigger != member.trigger) {
        // Contacts of the old body go with it; the step finds those of the new one, and the
        // trigger overlaps carry on where both still touch.
        physics_->DestroyBody(member.body);
        member.body = CreateBody(collider, shape, trigger);
        member.shape = shape;
        member.trigger = trigger;
        return;
    }
    const b2Vec2 position = ToB2(collider.GetTransform().Position().XY());
    const float angle = BodyAngle(collider);
    if (member.body->GetPosition() != position || member.body->GetAngle() != angle) {
        member.body->SetTransform(position, angle);
    }
}

b2Body* Physics2D::CreateBody(Collider2D& collider, const ColliderShape& shape, bool trigger) {
    b2BodyDef definition;
    // Box2D reports sensor contacts only where one body is dynamic, so triggers get dynamic
    // bodies, which without gravity or forces stay where their transforms put them.
    definition.type = trigger ? b2_dynamicBody : b2_kinematicBody;
    definition.gravityScale = 0;
    definition.position = ToB2(collider.GetTransform().Position().XY());
    definition.angle = BodyAngle(collider);
    b2Body* body = physics_->CreateBody(&definition);
    AddFixture(*body, collider, shape, trigger);
    return body;
}

void Physics2D::Join(Collider2D& collider) {
    if (TakesPart(collider)) {
        return;
    }
    const ColliderShape shape = collider.BodyShape();
    const bool trigger = collider.IsTrigger();
    members_.emplace(collider.CreationOrder(),
                     Member{&collider, CreateBody(collider, shape, trigger), shape, trigger});
}

void Physics2D::Leave(Collider2D& collider) {
    const auto it = members_.find(collider.CreationOrder());
    if (it == members_.end()) {
        return;
    }
    physics_->DestroyBody(it->second.body);
    members_.erase(it);
    triggers_.EndAll(collider);
}

bool Physics2D::TakesPart(const Collider2D& collider) const {
    return members_.contains(collider.CreationOrder());
}

void Physics2D::AnnounceTriggers() {
    std::vector<TriggerContacts::Pair> touching;
    for (b2Contact* contact = physics_->GetContactList(); contact != nullptr;
         contact = contact->GetNext()) {
        b2Fixture& a = *contact->GetFixtureA();
        b2Fixture& b = *contact->GetFixtureB();
        if (!contact->IsTouching() || (!a.IsSensor() && !b.IsSensor())) {
            continue;
        }
        Collider2D& colliderA = ColliderOf(a);
        Collider2D& colliderB = ColliderOf(b);
        // Colliders of one object form one body as far as overlaps are concerned.
        if (&colliderA.Object() != &colliderB.Object()) {
            touching.push_back({&colliderA, &colliderB});
        }
    }
    triggers_.Update(touching, [this](const Collider2D& collider) { return TakesPart(collider); });
}

float Physics2D::Reach(Vector2 origin) const {
    float reach = 0;
    for (const auto& [order, member] : members_) {
        const b2AABB box = member.body->GetFixtureList()->GetAABB(0);
        const float dx =
            std::max(std::abs(box.lowerBound.x - origin.x), std::abs(box.upperBound.x - origin.x));
        const float dy =
            std::max(std::abs(box.lowerBound.y - origin.y), std::abs(box.upperBound.y - origin.y));
        reach = std::max(reach, std::hypot(dx, dy));
    }
    // A margin keeps a far face from landing exactly on the ray's end through rounding.
    return reach + 1;
}

std::optional<RaycastHit2D> Physics2D::Raycast(Vector2 origin, Vector2 direction, float maxDistance,
                                               LayerMask mask) const {
    const float length = direction.Length();
    const bool pointQuery = !(length > 0) || !std::isfinite(length);
    const Vector2 unit = pointQuery ? Vector2{} : direction / length;
    // A ray ignores a shape it starts inside, so the origin is tested on its own first; that
    // is also the whole query for a zero direction, which Box2D cannot cast.
    if (Collider2D* inside = OverlapPoint(origin, mask)) {
        return RaycastHit2D{inside, origin, Vector2{} - unit, 0};
    }
    if (pointQuery || !(maxDistance > 0)) {
        return std::nullopt;
    }
    const float distance = std::min(maxDistance, Reach(origin));
    const Vector2 end = origin + unit * distance;
    if (end == origin) {
        return std::nullopt;
    }
    NearestHit nearest(mask);
    physics_->RayCast(&nearest, ToB2(origin), ToB2(end));
    if (nearest.collider_ == nullptr) {
        return std::nullopt;
    }
    return RaycastHit2D{nearest.collider_, nearest.point_, nearest.normal_,
                        nearest.fraction_ * distance};
}

Collider2D* Physics2D::OverlapPoint(Vector2 point, LayerMask mask) const {
    const b2Vec2 at = ToB2(point);
    FirstCreated query(mask, [at](const b2Fixture& fixture) { return fixture.TestPoint(at); });
    b2AABB box;
    box.lowerBound = at;
    box.upperBound = at;
    physics_->QueryAABB(&query, box);
    return query.Found();
}

Collider2D* Physics2D::OverlapArea(Vector2 cornerA, Vector2 cornerB, LayerMask mask) const {
    const Vector2 lower{std::min(cornerA.x, cornerB.x), std::min(cornerA.y, cornerB.y)};
    const Vector2 upper{std::max(cornerA.x, cornerB.x), std::max(cornerA.y, cornerB.y)};
    const b2PolygonShape area = Rectangle((lower + upper) * 0.5f, (upper - lower) * 0.5f);
    b2Transform identity;
    identity.SetIdentity();
    FirstCreated query(mask, [&](const b2Fixture& fixture) {
        return b2TestOverlap(&area, 0, fixture.GetShape(), 0, identity,
                             fixture.GetBody()->GetTransform());
    });
    b2AABB box;
    box.lowerBound = ToB2(lower);
    box.upperBound = ToB2(upper);
    physics_->QueryAABB(&query, box);
    return query.Found();
}

}  // namespace engine
