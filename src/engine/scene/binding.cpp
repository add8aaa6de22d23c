/*
 * Runs scene bindings by looking up the target at the moment of each call, so a component
 * destroyed since loading gives a logged error instead of a dangling access.
 */
#include "engine/scene/binding.h"

#include "bimbop/engine/core/component.h"
#include "bimbop/engine/log/log.h"

namespace engine {

bool Binding::Invoke() const {
    Component* component = target.Get();
    if (component == nullptr) {
        Log::Error("binding to operation '" + operation + "': the target component is gone");
        return false;
    }
    return OperationRegistry::Call(*component, operation, argument);
}

void InvokeAll(const std::vector<Binding>& bindings) {
    for (const Binding& binding : bindings) {
        binding.Invoke();
    }
}

}  // namespace engine
