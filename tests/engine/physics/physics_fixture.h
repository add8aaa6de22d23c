/*
 * Places box and circle colliders in a test world and records trigger events as text. Box and
 * Circle create an object, position it, add the collider and set its size, then sync transforms so
 * that a query made straight afterwards works on the new position. TriggerLog turns the enter and
 * exit callbacks into lines of a journal that belongs to the test.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bimbop/engine/physics/physics_2d.h"
#include "engine/core/world_fixture.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/circle_collider_2d.h"

namespace engine::testing {

/// A world with 2D physics, and quick ways to place colliders.
class PhysicsTest : public WorldTest {
  protected:
    BoxCollider2D* Box(const std::string& name, Vector2 position, Vector2 size = {1, 1},
                       SceneObject* parent = nullptr) {
        SceneObject* object = world.CreateObject(name, parent);
        // The position is local, so with a parent it is an offset from that parent, not a place in
        // the world.
        object->GetTransform().SetLocalPosition(ToVector3(position));
        auto* box = object->AddComponent<BoxCollider2D>();
        box->SetSize(size);
        physics.SyncTransforms();
        return box;
    }

    CircleCollider2D* Circle(const std::string& name, Vector2 position, float radius,
                             SceneObject* parent = nullptr) {
        SceneObject* object = world.CreateObject(name, parent);
        object->GetTransform().SetLocalPosition(ToVector3(position));
        auto* circle = object->AddComponent<CircleCollider2D>();
        circle->SetRadius(radius);
        physics.SyncTransforms();
        return circle;
    }

    /// The name of the collider's object, or "none".
    static std::string NameOf(const Collider2D* collider) {
        return collider == nullptr ? "none" : collider->Object().Name();
    }

    Physics2D physics{world};
};

/// Notes trigger calls as "<own object> enter|exit <other object>".
class TriggerLog : public Component {
    ENGINE_COMPONENT("TriggerLog")
  public:
    explicit TriggerLog(std::vector<std::string>& journal) : journal_(journal) {}

  protected:
    void OnTriggerEnter2D(Collider2D& other) override { Note("enter", other); }
    void OnTriggerExit2D(Collider2D& other) override { Note("exit", other); }

  private:
    void Note(const char* what, Collider2D& other) {
        journal_.push_back(Object().Name() + " " + what + " " + other.Object().Name());
    }
    // Held by reference, so the journal must outlive the component. Logs that share one vector
    // show the order of calls between their objects.
    std::vector<std::string>& journal_;
};

}  // namespace engine::testing
