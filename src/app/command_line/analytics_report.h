#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "bimbop/sdk/outbox.h"

namespace app {

/// What the inspector shows of one data directory's outbox.
struct OutboxSnapshot {
    std::string dataDir;
    /// The events, when they are held here; unused when `outbox` is set.
    std::vector<sdk::OutboxEvent> events;
    /// The outbox whose events are read one at a time instead, so that none is held whole. It
    /// must outlive every use of the snapshot.
    sdk::Outbox* outbox = nullptr;
    /// The attribution client's install identifier ("" before its first launch).
    std::string appsFlyerId;
    /// The social SDK's settings and initialisation parameters (null before its first launch).
    nlohmann::ordered_json facebook;

    /// Calls `visit` for every event, in upload order.
    void ForEachEvent(const std::function<void(const sdk::OutboxEvent&)>& visit) const;
};

/// The text with &, <, >, " and ' replaced by their character references.
std::string HtmlEscaped(std::string_view text);

/// "waiting", or "retrying (3 failed, last 503)".
std::string UploadState(const sdk::OutboxEvent& event);

/// A table, one event a line: time, service, event, upload state, key properties. An event
/// whose body cannot be read keeps its line, which says so.
void WriteOutboxTable(std::ostream& out, const OutboxSnapshot& snapshot);

/// Everything as one JSON document, each event's body parsed, followed by the playtest figures
/// under "aggregates". Written event by event: only one event's tree is held at a time. An
/// event that cannot be read is left out, with a line naming it on `warnings`.
void WriteOutboxJson(std::ostream& out, const OutboxSnapshot& snapshot, std::ostream& warnings);

/// The data directories and the playtest figures over all of them as one JSON document; an
/// event that cannot be read is left out, with a line naming it on `warnings`.
void WriteReportJson(std::ostream& out, const std::vector<OutboxSnapshot>& snapshots,
                     std::ostream& warnings);

/// A self-contained HTML page: the playtest charts over every snapshot (one player each), then
/// per player a summary and per session of the analytics module a timeline of its events, each
/// with its properties and user properties. An event that cannot be read is left out, with a
/// line naming it on `warnings`.
std::string OutboxHtml(const std::vector<OutboxSnapshot>& snapshots, std::ostream& warnings);

}  // namespace app
