#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "sdk/outbox.h"

namespace app {

/// What the inspector shows of one data directory's outbox.
struct OutboxSnapshot {
    std::string dataDir;
    std::vector<sdk::OutboxEvent> events;
    /// The attribution client's install identifier ("" before its first launch).
    std::string appsFlyerId;
    /// The social SDK's settings and initialisation parameters (null before its first launch).
    nlohmann::ordered_json facebook;
};

/// "waiting", or "retrying (3 failed, last 503)".
std::string UploadState(const sdk::OutboxEvent& event);

/// A table, one event a line: time, service, event, upload state, key properties.
std::string OutboxTable(const OutboxSnapshot& snapshot);

/// Everything as one JSON document, each event's body parsed.
nlohmann::ordered_json OutboxJson(const OutboxSnapshot& snapshot);

/// A self-contained HTML page: per session a timeline of its events, each with its
/// properties and user properties.
std::string OutboxHtml(const OutboxSnapshot& snapshot);

}  // namespace app
