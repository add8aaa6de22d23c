#pragma once

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <string_view>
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

/// The text with &, <, >, " and ' replaced by their character references.
std::string HtmlEscaped(std::string_view text);

/// "waiting", or "retrying (3 failed, last 503)".
std::string UploadState(const sdk::OutboxEvent& event);

/// A table, one event a line: time, service, event, upload state, key properties.
std::string OutboxTable(const OutboxSnapshot& snapshot);

/// The event's body as JSON (a discarded value when it does not parse).
nlohmann::ordered_json Body(const sdk::OutboxEvent& event);

/// The event's own properties: an analytics event's "event_properties" with a revenue event's
/// product, or an attribution event's values (JSON text inside its body).
nlohmann::ordered_json EventProperties(const nlohmann::ordered_json& body);

/// Everything as one JSON document, each event's body parsed, followed by the playtest figures
/// under "aggregates". Written event by event: only one event's tree is held at a time.
void WriteOutboxJson(std::ostream& out, const OutboxSnapshot& snapshot);

/// The data directories and the playtest figures over all of them as one JSON document.
void WriteReportJson(std::ostream& out, const std::vector<OutboxSnapshot>& snapshots);

/// A self-contained HTML page: the playtest charts over every snapshot (one player each), then
/// per player a summary and per session a timeline of its events, each with its properties and
/// user properties.
std::string OutboxHtml(const std::vector<OutboxSnapshot>& snapshots);

}  // namespace app
