#pragma once

#include <string>
#include <vector>

#include "bimbop/engine/core/handle.h"
#include "engine/core/operations.h"

namespace engine {

/// One call that a scene attaches to a control or pointer event: a named operation of a
/// component, with its argument. Scene loading checks that the operation exists and takes
/// the argument's kind; bindings made in code are checked when invoked. Main thread only.
struct Binding {
    /// The component whose operation runs; empty once it has been destroyed.
    Handle<Component> target;
    std::string operation;
    OperationArgument argument;

    /// Runs the operation on the target. False, with an error logged naming the operation,
    /// when the target is gone or has no such operation for the argument's kind.
    bool Invoke() const;
};

/// Invokes every binding of a list in order (a control's handlers); the result of each is logged,
/// not returned, so one broken binding does not stop the rest.
void InvokeAll(const std::vector<Binding>& bindings);

}  // namespace engine
