#include "engine/ui/button.h"

#include "bimbop/engine/core/scene_object.h"
#include "engine/ui/event_system.h"

namespace engine {

void Button::AddClickListener(std::function<void()> listener) {
    clickListeners_.push_back(std::move(listener));
}

void Button::Click() {
    if (!Interactable()) {
        return;
    }
    // Copies, so that a call may change the lists; a change applies from the next click on.
    const std::vector<Binding> bindings = clickBindings_;
    InvokeAll(bindings);
    const auto listeners = clickListeners_;
    for (const auto& listener : listeners) {
        listener();
    }
}

void Button::Press() {
    EventSystem* events = EventSystem::Current(GetWorld());
    if (events == nullptr) {
        Click();
        return;
    }
    SceneObject* before = events->CurrentSelectedGameObject();
    const Handle<SceneObject> had = before ? before->GetHandle() : Handle<SceneObject>();
    events->SetSelectedGameObject(&Object());
    Click();
    // A click that moved the selection on (to another control) keeps its choice.
    if (events->CurrentSelectedGameObject() == &Object()) {
        events->SetSelectedGameObject(had.Get());
    }
}

void Button::OnPointerEvent(PointerEventType type, const PointerEventData& /*data*/) {
    if (type == PointerEventType::Click) {
        Click();
    }
}

}  // namespace engine
