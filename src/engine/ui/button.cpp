#include "engine/ui/button.h"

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

void Button::OnPointerEvent(PointerEventType type, const PointerEventData& /*data*/) {
    if (type == PointerEventType::Click) {
        Click();
    }
}

}  // namespace engine
