/*
 * Passes a component's routines and delayed calls on to its world, which keeps them under the
 * component as owner.
 */
#include "bimbop/engine/core/component.h"

#include "bimbop/engine/core/scene_object.h"
#include "bimbop/engine/core/world.h"

namespace engine {

// Keeps the world's count of late updaters in step as components go; one that has no world was not
// counted in any.
Component::~Component() {
    if (world_ != nullptr && lateUpdates_) {
        --world_->lateUpdaters_;
    }
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) {
        return;
    }
    // Set before the sync, so that IsActiveAndEnabled already gives the new answer while the world
    // reacts.
    enabled_ = enabled;
    GetWorld().SyncComponent(*this);
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && object_->ActiveInHierarchy();
}

RoutineId Component::StartRoutine(Routine routine) {
    return GetWorld().Routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) {
    GetWorld().Routines().Stop(id);
}

void Component::StopAllRoutines() {
    GetWorld().Routines().StopAll(*this);
}

bool Component::Invoke(std::string_view name, double delay) {
    return GetWorld().Schedule(*this, name, delay);
}

void Component::CancelInvoke(std::string_view name) {
    GetWorld().Cancel(*this, name);
}

bool Component::IsInvoking(std::string_view name) const {
    return GetWorld().Scheduled(*this, name);
}

}  // namespace engine
