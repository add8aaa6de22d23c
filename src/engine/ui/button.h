#pragma once

#include <functional>
#include <vector>

#include "engine/scene/binding.h"
#include "engine/ui/pointer_event.h"
#include "engine/ui/selectable.h"

namespace engine {

/// A pressable control: a click (press and release over it) runs its bindings, then its
/// code listeners. A button
/// that is not interactable still takes the click, so it does not reach its parents, but
/// does nothing with it.
class Button : public Selectable, public PointerHandler {
    ENGINE_COMPONENT("Button")
  public:
    /// The scene's calls, run in order at each click.
    const std::vector<Binding>& ClickBindings() const { return clickBindings_; }
    void SetClickBindings(std::vector<Binding> bindings) { clickBindings_ = std::move(bindings); }
    /// Listeners run in the order added, after the bindings.
    void AddClickListener(std::function<void()> listener);
    /// Runs the bindings and listeners, unless the button is not interactable.
    void Click();
    /// A press from the keyboard (Enter in a text field bound to it): the button is the
    /// selected object while its click runs, as for a tap, so feedback anchors on it; then the
    /// selection goes back to what had it, so typing goes on where it was.
    void Press();

    bool HandlesPointerEvent(PointerEventType type) const override {
        return type == PointerEventType::Click;
    }
    void OnPointerEvent(PointerEventType type, const PointerEventData& data) override;

  private:
    std::vector<Binding> clickBindings_;
    std::vector<std::function<void()>> clickListeners_;
};

}  // namespace engine
