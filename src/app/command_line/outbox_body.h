#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "bimbop/engine/core/result.h"
#include "bimbop/sdk/outbox.h"

namespace app {

/// The deepest an event body may nest for the inspector; the outside-service clients write
/// bodies of depth 3.
inline constexpr std::size_t kMaxBodyDepth = 64;

/// The text as JSON, members in their order, or the failure saying why: not JSON, or nested
/// deeper than kMaxBodyDepth. Takes time linear in the text however many members an
/// object has; a repeated key keeps its first place and takes the last value.
engine::Result<nlohmann::ordered_json> ParseBoundedJson(std::string_view text);

/// One outbox event read for the inspector: its body, and its own properties (an analytics
/// event's "event_properties" with a revenue event's product, or an attribution event's values,
/// JSON text inside its body), always an object.
struct ReadEvent {
    nlohmann::ordered_json body;
    nlohmann::ordered_json properties;
};

/// The event's body and properties, or the failure saying what is wrong with them.
engine::Result<ReadEvent> ReadOutboxEvent(const sdk::OutboxEvent& event);

/// The event as a warning names it: "event 17 'Game_Level_Started' (amplitude)".
std::string EventName(const sdk::OutboxEvent& event);

/// The warning line for an event left out: "warning: DIR: skipped event 17 '…' (amplitude): WHY".
std::string SkippedEventLine(std::string_view dataDir, const sdk::OutboxEvent& event,
                             std::string_view why);

}  // namespace app
