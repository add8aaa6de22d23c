/*
 * Turns a frame's touches into calls on pointer handlers found by walking up from the raycast hit,
 * and its text events into typing on the selected field. A press fixes the targets of its finger
 * once; later movement and the release go to those stored targets, so a gesture keeps its objects
 * after the finger has left them. A delivery can run code that disables this system, which clears
 * input_ and pointers_, so that state is looked up again or copied around deliveries. Targets are
 * kept as handles because handlers may also destroy objects between events.
 */
#include "engine/ui/event_system.h"

#include <algorithm>

#include "bimbop/engine/core/scene_object.h"
#include "bimbop/engine/core/world.h"
#include "bimbop/engine/log/log.h"
#include "engine/ui/input_field.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_raycast.h"

namespace engine {

namespace {

bool IsDragEvent(PointerEventType type) {
    return type == PointerEventType::BeginDrag || type == PointerEventType::Drag ||
           type == PointerEventType::EndDrag;
}

// Inactive or disabled handlers do not count, so the upward search passes their object by and an
// ancestor can take the event instead.
bool Handles(const SceneObject& object, PointerEventType type) {
    for (const auto& component : object.Components()) {
        const auto* handler = dynamic_cast<const PointerHandler*>(component.get());
        if (handler && component->IsActiveAndEnabled() && handler->HandlesPointerEvent(type)) {
            return true;
        }
    }
    return false;
}

bool HandlesDrag(const SceneObject& object) {
    return Handles(object, PointerEventType::BeginDrag) ||
           Handles(object, PointerEventType::Drag) || Handles(object, PointerEventType::EndDrag);
}

template <typename Predicate>
Handle<SceneObject> NearestUp(SceneObject* from, Predicate accepts) {
    for (Transform* t = from ? &from->GetTransform() : nullptr; t != nullptr; t = t->Parent()) {
        if (accepts(t->Object())) {
            return t->Object().GetHandle();
        }
    }
    return {};
}

Handle<SceneObject> NearestHandler(SceneObject* from, PointerEventType type) {
    // The three drag types share one search, so a whole drag stays with one object. An object that
    // handles only EndDrag is therefore still found when Press asks for Drag.
    if (IsDragEvent(type)) {
        return NearestUp(from, HandlesDrag);
    }
    return NearestUp(from, [type](const SceneObject& object) { return Handles(object, type); });
}

void Deliver(const Handle<SceneObject>& target, PointerEventType type,
             const PointerEventData& data) {
    SceneObject* object = target.Get();
    if (object == nullptr) {
        return;
    }
    // Handles, because a handler may add or destroy components of its own object.
    std::vector<Handle<Component>> components;
    for (const auto& component : object->Components()) {
        components.push_back(MakeHandle(component.get()));
    }
    for (const Handle<Component>& handle : components) {
        Component* component = handle.Get();
        auto* handler = dynamic_cast<PointerHandler*>(component);
        // A handle whose component is gone gives null, and the cast keeps it null. The other two
        // tests are made at the moment of the call because an earlier handler in this loop may
        // have disabled this component.
        if (handler && component->IsActiveAndEnabled() && handler->HandlesPointerEvent(type)) {
            handler->OnPointerEvent(type, data);
        }
    }
}

}  // namespace

// OnEnable and OnDisable add and remove the receiver, so an event system that is switched off is
// not found here; among several, the receiver order decides.
EventSystem* EventSystem::Current(const World& world) {
    const InputSystem* input = world.FindSystem<InputSystem>();
    if (input == nullptr) {
        return nullptr;
    }
    for (InputReceiver* receiver : input->Receivers()) {
        if (auto* system = dynamic_cast<EventSystem*>(receiver)) {
            return system;
        }
    }
    return nullptr;
}

// Selects the object as given, without the Selectable and Interactable tests that Press makes;
// null clears the selection.
void EventSystem::SetSelectedGameObject(SceneObject* object) {
    selected_ = object ? object->GetHandle() : Handle<SceneObject>();
}

void EventSystem::OnEnable() {
    // A non-null input_ also serves as the sign that this system is listening, which OnInputFrame
    // tests before each touch.
    input_ = GetWorld().FindSystem<InputSystem>();
    if (input_ == nullptr) {
        Log::Error("event system '" + Object().Path() +
                   "': the world has no input system, so it receives no input");
        return;
    }
    input_->AddReceiver(this);
}

void EventSystem::OnDisable() {
    if (input_ != nullptr) {
        input_->RemoveReceiver(this);
        input_ = nullptr;
    }
    // Fingers still down are forgotten, so they get no Up, Click or EndDrag after a later enable.
    // The selection is kept.
    pointers_.clear();
}

EventSystem::Pointer* EventSystem::Find(int fingerId) {
    const auto it = std::find_if(pointers_.begin(), pointers_.end(),
                                 [fingerId](const Pointer& p) { return p.fingerId == fingerId; });
    return it == pointers_.end() ? nullptr : &*it;
}

void EventSystem::OnInputFrame(const Input& input, const Camera& camera) {
    const std::vector<Canvas*> canvases = RefreshCanvases(GetWorld(), camera);
    for (const Touch& touch : input.Touches()) {
        // A handler may have switched this system off; it then hears nothing more.
        if (input_ == nullptr) {
            return;
        }
        PointerEventData data;
        data.fingerId = touch.fingerId;
        data.position = touch.position;
        data.delta = touch.deltaPosition;
        data.worldPosition = camera.ScreenToWorld(touch.position);
        // A stationary touch is neither a press nor a release, so the raycast is saved and hovered
        // stays empty.
        if (touch.phase != TouchPhase::Stationary) {
            SceneObject* hovered = RaycastUi(canvases, data.worldPosition);
            data.hovered = hovered ? hovered->GetHandle() : Handle<SceneObject>();
        }
        if (touch.phase == TouchPhase::Began) {
            data.pressPosition = touch.position;
            Press(data);
            continue;
        }
        const Pointer* pointer = Find(touch.fingerId);
        if (pointer == nullptr) {
            continue;  // went down before this system was listening
        }
        data.pressPosition = pointer->pressPosition;
        // Movement runs before Release, so a last step made in the ending frame can still start a
        // drag and cancel the click. A touch that ends with its first 12-pixel move gets BeginDrag
        // and Drag, then Up and EndDrag.
        if (!(touch.deltaPosition == Vector2{})) {
            Movement(data);
        }
        if (touch.phase == TouchPhase::Ended) {
            Release(data);
        }
    }
    TypeIntoSelected(input.TextEvents());
}

void EventSystem::Press(const PointerEventData& data) {
    // Drops a leftover record of a reused finger id, so that Find has at most one match.
    std::erase_if(pointers_, [&](const Pointer& p) { return p.fingerId == data.fingerId; });
    SceneObject* hit = data.hovered.Get();
    Pointer pointer;
    pointer.fingerId = data.fingerId;
    pointer.pressPosition = data.position;
    pointer.pressTarget = NearestHandler(hit, PointerEventType::Down);
    pointer.clickTarget = NearestHandler(hit, PointerEventType::Click);
    pointer.dragTarget = NearestHandler(hit, PointerEventType::Drag);
    pointers_.push_back(pointer);

    // An inactive control is passed over and the search goes on upwards, but an active one that is
    // not interactable ends it and leaves the selection alone.
    const Handle<SceneObject> selectable = NearestUp(hit, [](const SceneObject& object) {
        const auto* control = object.GetComponent<Selectable>();
        return control != nullptr && control->IsActiveAndEnabled();
    });
    if (selectable && selectable->GetComponent<Selectable>()->Interactable()) {
        selected_ = selectable;
    }
    // Sent last, so a Down handler already sees the new selection. The local pointer is used
    // because the handler may empty pointers_.
    Deliver(pointer.pressTarget, PointerEventType::Down, data);
}

// Handlers may switch this system off, which drops its pointers, so the pointer is looked
// up again after each delivery.
void EventSystem::Movement(const PointerEventData& data) {
    Pointer* pointer = Find(data.fingerId);
    // The distance is measured straight from the press point, not along the path: 6 pixels across
    // and 8 up make 10, which just reaches the default threshold.
    if (!pointer->dragging && pointer->dragTarget &&
        Vector2::Distance(data.position, pointer->pressPosition) >= dragThreshold_) {
        pointer->dragging = true;
        // A control that takes both drags and clicks keeps its click after a drag, provided the
        // release is still over it.
        pointer->clickCancelled = !(pointer->dragTarget == pointer->clickTarget);
        Deliver(pointer->dragTarget, PointerEventType::BeginDrag, data);
        pointer = Find(data.fingerId);
    }
    if (pointer != nullptr && pointer->dragging) {
        Deliver(pointer->dragTarget, PointerEventType::Drag, data);
    }
}

void EventSystem::Release(const PointerEventData& data) {
    const Pointer* found = Find(data.fingerId);
    if (found == nullptr) {
        return;
    }
    // Copied before the erase, which invalidates the found pointer. The copy also lets Click and
    // EndDrag follow when the Up handler disables this system.
    const Pointer released = *found;
    std::erase_if(pointers_, [&](const Pointer& p) { return p.fingerId == data.fingerId; });
    Deliver(released.pressTarget, PointerEventType::Up, data);
    if (released.clickTarget && !released.clickCancelled &&
        NearestHandler(data.hovered.Get(), PointerEventType::Click) == released.clickTarget) {
        Deliver(released.clickTarget, PointerEventType::Click, data);
    }
    if (released.dragging) {
        Deliver(released.dragTarget, PointerEventType::EndDrag, data);
    }
}

void EventSystem::TypeIntoSelected(const std::vector<TextEvent>& events) {
    SceneObject* selected = selected_.Get();
    if (events.empty() || selected == nullptr) {
        return;
    }
    const Handle<InputField> field = MakeHandle(selected->GetComponent<InputField>());
    for (const TextEvent& event : events) {
        // Checked before each event because typing runs listeners that may destroy or disable the
        // field or move the selection. If Enter selects another object, the frame's remaining
        // events are dropped rather than typed into either one.
        if (!field || !field->IsActiveAndEnabled() || !(selected_ == field->Object().GetHandle())) {
            return;
        }
        field->Type(event);
    }
}

}  // namespace engine
