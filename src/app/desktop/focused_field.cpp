/*
 * Follows the event system's selected object to its input field and returns that only when the
 * object is active and the field enabled and interactable; no event system or selection gives
 * nullptr.
 */
#include "app/desktop/focused_field.h"

#include "bimbop/engine/core/scene_object.h"
#include "engine/ui/event_system.h"

namespace app::desktop {

const engine::InputField* FocusedField(const engine::World& world) {
    const engine::EventSystem* events = engine::EventSystem::Current(world);
    const engine::SceneObject* selected = events ? events->CurrentSelectedGameObject() : nullptr;
    if (selected == nullptr || !selected->ActiveInHierarchy()) {
        return nullptr;
    }
    const auto* field = selected->GetComponent<engine::InputField>();
    return field != nullptr && field->Enabled() && field->Interactable() ? field : nullptr;
}

}  // namespace app::desktop
