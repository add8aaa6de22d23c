#pragma once

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/command_line/analytics_report.h"

namespace app {

/// The shape of a set of values: the quartiles by linear interpolation between the sorted
/// values. Empty when there are none.
struct Spread {
    std::size_t count = 0;
    double min = 0;
    double q1 = 0;
    double median = 0;
    double q3 = 0;
    double max = 0;

    static Spread Of(std::vector<double> values);
};

/// What the outbox tells of one level. `players` are the data directories behind a figure.
struct LevelFigures {
    int level = 0;
    std::size_t starts = 0;
    std::size_t playersStarted = 0;
    std::size_t completions = 0;
    std::size_t playersCompleted = 0;
    /// Players who started this level and never the next one; none for the highest level seen.
    std::optional<std::size_t> playersDropped;
    /// The completions' "levelcompletedtime", in whole seconds of play.
    Spread completionSeconds;
    std::size_t completionsWithHint = 0;
    /// Rewarded adverts watched while this level was being played (each opens its hint).
    std::size_t advertsWatched = 0;
    std::size_t playersWithHint = 0;
};

/// The events waiting for one service, by upload state.
struct ServiceFigures {
    std::string service;
    std::size_t waiting = 0;
    std::size_t retrying = 0;
    std::size_t players = 0;
};

/// The playtest's figures over one or more data directories, one player each.
struct PlaytestFigures {
    std::size_t players = 0;
    std::vector<LevelFigures> levels;
    /// Rewarded adverts watched when no level was being played.
    std::size_t advertsOutsideLevels = 0;
    std::size_t sessions = 0;
    std::size_t sessionPlayers = 0;
    /// The "session_time" of each session that reported its end.
    Spread sessionSeconds;
    std::size_t lengthPlayers = 0;
    /// From the end of a session (its last event) to the start of the same player's next one.
    Spread gapSeconds;
    std::size_t gapPlayers = 0;
    std::vector<ServiceFigures> services;
};

/// Level, hint, session and upload figures computed from the snapshots' events.
PlaytestFigures ComputeFigures(std::span<const OutboxSnapshot> snapshots);

/// The figures as JSON, under the names the HTML page's figures carry.
nlohmann::ordered_json FiguresJson(const PlaytestFigures& figures);

}  // namespace app
