/*
 * Completes a task with one exception or with a list; a list is first wrapped in a single
 * AggregateTaskFailure, so the underlying completion is handed one exception either way.
 */
#include "vantrel/analytics/task_completion_source.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "bimbop/engine/core/exception_text.h"

namespace vantrel::analytics {

AggregateTaskFailure::AggregateTaskFailure(std::vector<std::exception_ptr> failures)
    : failures_(std::move(failures)) {
    // The check comes before the message, which reads failures_[0]. The member is used because the
    // parameter has been moved from.
    if (failures_.empty() ||
        std::find(failures_.begin(), failures_.end(), nullptr) != failures_.end()) {
        throw std::invalid_argument(
            "AggregateTaskFailure: the failures must be a non-empty list without nulls");
    }
    message_ = std::to_string(failures_.size()) +
               " failure(s); first: " + engine::ExceptionText(failures_[0]);
}

void TaskCompletionSource::SetException(std::exception_ptr exception) {
    m_taskCompletion.SetException(std::move(exception));
}

void TaskCompletionSource::SetException(std::vector<std::exception_ptr> exceptions) {
    m_taskCompletion.SetException(
        std::make_exception_ptr(AggregateTaskFailure(std::move(exceptions))));
}

bool TaskCompletionSource::TrySetException(std::exception_ptr exception) {
    return m_taskCompletion.TrySetException(std::move(exception));
}

// An empty list, or one holding a null, throws std::invalid_argument while the wrapper is built,
// before the task is touched, so it does not show up as a false result.
bool TaskCompletionSource::TrySetException(std::vector<std::exception_ptr> exceptions) {
    return m_taskCompletion.TrySetException(
        std::make_exception_ptr(AggregateTaskFailure(std::move(exceptions))));
}

}  // namespace vantrel::analytics
