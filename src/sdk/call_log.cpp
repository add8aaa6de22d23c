/*
 * Records calls in order, folding immediate repeats of a query into one entry. While discarding,
 * calls are counted but not stored, so the received count can exceed what the list accounts for.
 */
#include "bimbop/sdk/call_log.h"

#include <atomic>
#include <utility>

namespace sdk {

namespace {

// Shared by all logs, so entries of different logs can be put in one order. Relaxed ordering is
// enough for unique numbers; Clear does not restart them.
std::atomic<std::uint64_t> nextSequence{1};

}  // namespace

void CallLog::Add(std::string_view operation, std::vector<RecordedArgument> arguments) {
    ++received_;
    if (!discarding_) {
        calls_.push_back({std::string(operation), std::move(arguments),
                          nextSequence.fetch_add(1, std::memory_order_relaxed)});
    }
}

void CallLog::AddQuery(std::string_view operation, std::vector<RecordedArgument> arguments) {
    // Only the latest entry is compared: queries A, A, B, A leave three entries and a received
    // count of 4.
    if (!discarding_ && !calls_.empty() && calls_.back().operation == operation &&
        calls_.back().arguments == arguments) {
        ++received_;
        ++calls_.back().times;
        return;
    }
    Add(operation, std::move(arguments));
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
