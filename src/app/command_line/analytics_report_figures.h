#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "app/command_line/analytics_report.h"
#include "app/command_line/outbox_body.h"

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
    /// The completions' "levelcompletedtime": whole seconds from the level's start to its
    /// completion as the game reports them, time in the background included.
    Spread completionSeconds;
    /// The same less the time the game spent in the background meanwhile, as the sessions'
    /// "time_since_last" tells it: the seconds the level was on screen.
    Spread playSeconds;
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
    /// The module's sessions: its "LAUNCH_SESSION_STARTED" events.
    std::size_t sessions = 0;
    std::size_t sessionPlayers = 0;
    /// The "session_time" of each "LAUNCH_SESSION_COMPLETED".
    Spread sessionSeconds;
    std::size_t lengthPlayers = 0;
    /// The "time_since_last" of each session start that follows an earlier session of the same
    /// player: the seconds since that player's last event.
    Spread gapSeconds;
    std::size_t gapPlayers = 0;
    std::vector<ServiceFigures> services;
    /// The events per player, and of them all those left out because they could not be read.
    std::vector<std::size_t> playerEvents;
    std::size_t skippedEvents = 0;
};

/// Adds up the figures event by event, so that no outbox needs to be held whole.
class FiguresTally {
  public:
    /// For this many players (data directories), numbered from 0.
    explicit FiguresTally(std::size_t players);
    ~FiguresTally();
    FiguresTally(const FiguresTally&) = delete;
    FiguresTally& operator=(const FiguresTally&) = delete;

    /// Counts one readable event of the player; each player's events come in upload order.
    void Add(std::size_t player, const sdk::OutboxEvent& event, const ReadEvent& read);
    /// Counts an event that could not be read: only as waiting for its service.
    void Skip(std::size_t player, const sdk::OutboxEvent& event);
    /// The figures of every event added so far.
    PlaytestFigures Figures() const;

  private:
    struct Counts;
    void CountWaiting(std::size_t player, const sdk::OutboxEvent& event);
    std::unique_ptr<Counts> counts_;
};

/// Level, hint, session and upload figures computed from the snapshots' events. An event that
/// cannot be read is left out, with a line naming it on `warnings` when one is given.
PlaytestFigures ComputeFigures(std::span<const OutboxSnapshot> snapshots,
                               std::ostream* warnings = nullptr);

/// The figures as JSON, under the names the HTML page's figures carry.
nlohmann::ordered_json FiguresJson(const PlaytestFigures& figures);

}  // namespace app
