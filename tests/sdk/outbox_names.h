#pragma once

#include <string>
#include <vector>

#include "bimbop/sdk/outbox.h"

namespace sdk::testing {

/// The events' types, in order: what an outbox test compares.
inline std::vector<std::string> Names(const std::vector<OutboxEvent>& events) {
    std::vector<std::string> names;
    for (const OutboxEvent& event : events) {
        names.push_back(event.eventType);
    }
    return names;
}

}  // namespace sdk::testing
