#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "bimbop/sdk/properties.h"

namespace sdk {

/// One argument of a recorded call. std::monostate stands for an argument passed as none.
using RecordedArgument = std::variant<std::monostate, std::string, std::int64_t, double, bool,
                                      Properties, TextProperties, FlagProperties>;

/// One call made on an outside client, with copies of its arguments. `sequence` rises with
/// every call recorded in the process, so calls on different clients can be put in order.
/// `times` counts a query repeated identically, back to back, kept once (see AddQuery).
struct RecordedCall {
    /// The method called, by its name.
    std::string operation;
    /// Copies of the arguments, in the method's order.
    std::vector<RecordedArgument> arguments;
    /// Process-wide order of the call; starts at 1.
    std::uint64_t sequence = 0;
    /// How often the call came in a row; above 1 only for queries.
    std::size_t times = 1;
};

/// The calls a recording client received, in order. When discarding, calls are only counted
/// (for benchmarks, where keeping them would measure the log instead of the caller).
class CallLog {
  public:
    /// Keeps a copy of the call, or only counts it while discarding.
    void Add(std::string_view operation, std::vector<RecordedArgument> arguments = {});
    /// Like Add, for a query that callers may repeat every frame: one identical to the last
    /// kept call only counts up that call's `times`, so polling keeps the log's size fixed.
    void AddQuery(std::string_view operation, std::vector<RecordedArgument> arguments = {});

    /// The kept calls, in order.
    const std::vector<RecordedCall>& Calls() const { return calls_; }
    /// The operation names of the kept calls, in order.
    std::vector<std::string> Operations() const;
    /// The kept calls of one operation, in order.
    std::vector<RecordedCall> CallsOf(std::string_view operation) const;
    /// Every call received, kept or discarded.
    std::size_t Received() const { return received_; }
    /// Forgets the kept calls and resets the received count.
    void Clear();
    /// While true, later calls are only counted; kept calls stay.
    void SetDiscarding(bool discarding) { discarding_ = discarding; }

  private:
    std::vector<RecordedCall> calls_;
    std::size_t received_ = 0;
    bool discarding_ = false;
};

}  // namespace sdk
