#pragma once

#include <vector>

#include "bimbop/engine/core/component.h"
#include "bimbop/engine/core/handle.h"
#include "bimbop/engine/input/input_system.h"
#include "engine/ui/pointer_event.h"

namespace engine {

class Canvas;

/// Turns each frame's touches into UI pointer events and typing into the selected input
/// field. While active it hears the world's InputSystem, which must be added to the world
/// before this component wakes.
///
/// For each finger, the raycast target under it (the topmost raycast-target image) decides:
/// - Down goes at the press to the nearest handler of Down from that target up, and Up at
///   the release to the same object, wherever the finger is then.
/// - Click goes at the release to the nearest handler of Click found at the press, when the
///   nearest handler of Click under the release point is the same object and the press has
///   not turned into a drag of a different object.
/// - A drag begins once the finger has moved the drag threshold's pixels (SetDragThreshold) from
/// where it went down;
///   BeginDrag, then Drag for that and every later movement, then EndDrag at the release, go
///   to the nearest object found at the press that handles any of the three.
/// - At a release, Up comes first, then Click, then EndDrag.
/// The nearest Selectable at or above the target becomes the selected object when pressed,
/// if it is interactable; pressing anything else leaves the selection as it was.
class EventSystem : public Component, public InputReceiver {
    ENGINE_COMPONENT("EventSystem")
  public:
    /// The first active event system of the world, or nullptr.
    static EventSystem* Current(const World& world);

    /// The last pressed selectable control, or nullptr (also once it is destroyed).
    SceneObject* CurrentSelectedGameObject() const { return selected_.Get(); }
    void SetSelectedGameObject(SceneObject* object);

    /// Movement in screen pixels after which a press becomes a drag.
    void SetDragThreshold(float pixels) { dragThreshold_ = pixels; }

    void OnInputFrame(const Input& input, const Camera& camera) override;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    struct Pointer {
        int fingerId = 0;
        Vector2 pressPosition;
        Handle<SceneObject> pressTarget;
        Handle<SceneObject> clickTarget;
        Handle<SceneObject> dragTarget;
        bool dragging = false;
        bool clickCancelled = false;
    };

    Pointer* Find(int fingerId);
    void Press(const PointerEventData& data);
    void Movement(const PointerEventData& data);
    void Release(const PointerEventData& data);
    void TypeIntoSelected(const std::vector<TextEvent>& events);

    Handle<SceneObject> selected_;
    std::vector<Pointer> pointers_;
    float dragThreshold_ = 10;
    InputSystem* input_ = nullptr;
};

}  // namespace engine
