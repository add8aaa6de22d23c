#pragma once

#include <string_view>

#include "bimbop/engine/core/handle.h"
#include "bimbop/engine/math/vector.h"

namespace engine {

class SceneObject;

/// The pointer events the UI event system delivers.
enum class PointerEventType { Down, Up, Click, BeginDrag, Drag, EndDrag };

/// "down", "up", "click", "begin drag", "drag", "end drag".
std::string_view PointerEventName(PointerEventType type);

/// What a pointer event handler learns about the pointer. Screen values are in pixels
/// (origin bottom-left, y up); the world position goes through the main camera.
struct PointerEventData {
    int fingerId = 0;
    Vector2 position;
    /// Movement since the previous frame, in screen pixels.
    Vector2 delta;
    /// Where the press began, in screen pixels.
    Vector2 pressPosition;
    Vector2 worldPosition;
    /// The topmost raycast target under the pointer now; empty over nothing.
    Handle<SceneObject> hovered;
};

/// Implemented by components that take pointer events. An event goes to the nearest object,
/// from the raycast target up through its parents, with an active and enabled component
/// that handles its type; every such component of that object receives it.
class PointerHandler {
  public:
    virtual ~PointerHandler() = default;
    virtual bool HandlesPointerEvent(PointerEventType type) const = 0;
    virtual void OnPointerEvent(PointerEventType type, const PointerEventData& data) = 0;
};

}  // namespace engine
