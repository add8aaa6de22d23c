#include "sdk/call_log.h"

#include <utility>

namespace sdk {

void CallLog::Add(std::string_view operation, std::vector<RecordedArgument> arguments) {
    ++received_;
    if (!discarding_) {
        calls_.push_back({std::string(operation), std::move(arguments)});
    }
}

std::vector<std::string> CallLog::Operations() const {
    std::vector<std::string> names;
    names.reserve(calls_.size());
    for (const RecordedCall& call : calls_) {
        names.push_back(call.operation);
    }
    return names;
}

std::vector<RecordedCall> CallLog::CallsOf(std::string_view operation) const {
    std::vector<RecordedCall> found;
    for (const RecordedCall& call : calls_) {
        if (call.operation == operation) {
            found.push_back(call);
        }
    }
    return found;
}

void CallLog::Clear() {
    calls_.clear();
    received_ = 0;
}

}  // namespace sdk
