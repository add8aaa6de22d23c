/*
 * Keeps a list of bindings and a list of listeners for each pointer event type, and runs both when
 * that event arrives. The numeric value of the type is the index into both arrays, and at() throws
 * if it is out of range.
 */
#include "engine/ui/event_trigger.h"

namespace engine {

const std::vector<Binding>& EventTrigger::Bindings(PointerEventType type) const {
    return bindings_.at(static_cast<std::size_t>(type));
}

void EventTrigger::SetBindings(PointerEventType type, std::vector<Binding> bindings) {
    bindings_.at(static_cast<std::size_t>(type)) = std::move(bindings);
}

void EventTrigger::AddListener(PointerEventType type, Listener listener) {
    listeners_.at(static_cast<std::size_t>(type)).push_back(std::move(listener));
}

bool EventTrigger::HandlesPointerEvent(PointerEventType type) const {
    const auto index = static_cast<std::size_t>(type);
    // Setting empty bindings on a type without listeners makes it unhandled again, so later
    // searches pass on to the parents.
    return !bindings_.at(index).empty() || !listeners_.at(index).empty();
}

void EventTrigger::OnPointerEvent(PointerEventType type, const PointerEventData& data) {
    // Copies, so that a call may change the lists; a change applies from the next event on.
    const auto index = static_cast<std::size_t>(type);
    const std::vector<Binding> bindings = bindings_.at(index);
    const std::vector<Listener> listeners = listeners_.at(index);
    InvokeAll(bindings);
    for (const Listener& listener : listeners) {
        listener(data);
    }
}

}  // namespace engine
