#pragma once

#include <array>
#include <functional>
#include <vector>

#include "bimbop/engine/core/component.h"
#include "engine/scene/binding.h"
#include "engine/ui/pointer_event.h"

namespace engine {

/// Runs the scene's bindings, then code listeners, for chosen pointer events on its object.
/// It takes only the event types it has bindings or listeners for; the others pass on to
/// its parents.
class EventTrigger : public Component, public PointerHandler {
    ENGINE_COMPONENT("EventTrigger")
  public:
    using Listener = std::function<void(const PointerEventData&)>;
    const std::vector<Binding>& Bindings(PointerEventType type) const;
    void SetBindings(PointerEventType type, std::vector<Binding> bindings);
    /// Listeners of one type run in the order added.
    void AddListener(PointerEventType type, Listener listener);

    bool HandlesPointerEvent(PointerEventType type) const override;
    void OnPointerEvent(PointerEventType type, const PointerEventData& data) override;

  private:
    static constexpr std::size_t kTypeCount = 6;
    std::array<std::vector<Binding>, kTypeCount> bindings_;
    std::array<std::vector<Listener>, kTypeCount> listeners_;
};

}  // namespace engine
