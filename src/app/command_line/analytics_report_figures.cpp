/*
 * Reduces playtesters' outbox events to counts and spreads. ComputeFigures walks the snapshots and
 * hands each event to a FiguresTally: to Add if it could be read, to Skip if not, and both pass
 * through CountWaiting. Add remembers for each player which level is in play and how long the game
 * was in the background, so a player's events must arrive in the order they happened. Figures then
 * condenses the collected sets and samples without changing the tally, and FiguresJson writes the
 * result as JSON.
 */
#include "app/command_line/analytics_report_figures.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string_view>

#include "analytics/analytics_events.h"
#include "engine/math/decimal_text.h"

namespace app {

namespace {

constexpr std::string_view kLevelStarted = "Game_Level_Started";
constexpr std::string_view kLevelCompleted = "Game_Level_Completed";
constexpr std::string_view kAdvertWatched = "Ads_Watched";

// Property values arrive as text ("12") or as numbers, depending on the tracker.
std::optional<double> NumberOf(const nlohmann::ordered_json& properties, const char* key) {
    // Missing and unreadable values come back as no value, so callers can leave a figure out
    // rather than count a zero. The text "12" and the number 12 both give 12.0.
    if (!properties.is_object()) {
        return std::nullopt;
    }
    const auto value = properties.find(key);
    if (value == properties.end()) {
        return std::nullopt;
    }
    if (value->is_number()) {
        return value->get<double>();
    }
    if (!value->is_string()) {
        return std::nullopt;
    }
    const std::string& text = value->get_ref<const std::string&>();
    const std::optional<double> number = engine::ParseDecimal(text);
    // A NaN must not get through, as it would break the ordering that std::sort relies on in
    // Spread::Of.
    if (!number || !std::isfinite(*number)) {
        return std::nullopt;
    }
    return number;
}

std::optional<int> LevelOf(const nlohmann::ordered_json& properties, const char* key) {
    const auto number = NumberOf(properties, key);
    // Accepts whole numbers from 1 to 1,000,000: "3" gives 3, while 0 and 2.5 give no level. The
    // range check keeps the cast to int defined and leaves room for the `+ 1` in Figures.
    if (!number || *number < 1 || *number > 1'000'000 || *number != std::floor(*number)) {
        return std::nullopt;
    }
    return static_cast<int>(*number);
}

bool IsTrue(const nlohmann::ordered_json& properties, const char* key) {
    // The key is checked first because operator[] on a const object requires it to exist. JSON
    // true and the texts "true" and "True" count as true; the number 1 and the text "TRUE" do not.
    if (!properties.is_object() || !properties.contains(key)) {
        return false;
    }
    const auto& value = properties[key];
    return value == true || value == "true" || value == "True";
}

// The plain counters count events, while the sets hold player indices so that repeats count once:
// a player who starts a level twice adds 2 to `starts` and 1 to `playersStarted`.
struct LevelTally {
    std::size_t starts = 0;
    std::size_t completions = 0;
    std::set<std::size_t> playersStarted;
    std::set<std::size_t> playersCompleted;
    std::vector<double> completionSeconds;
    std::vector<double> playSeconds;
    std::size_t completionsWithHint = 0;
    std::size_t advertsWatched = 0;
    std::set<std::size_t> playersWithHint;
};

// What one player's earlier events left for the next ones.
struct PlayerState {
    std::size_t events = 0;
    // The level being played: set by its start, cleared by its completion. A pause inside a
    // level does not end it; a new launch starts its level again.
    std::optional<int> playing;
    // Seconds in the background since the level being played started.
    double backgroundSeconds = 0;
    // Turns true at the player's first session start. Add ignores the gap reported by that first
    // start, since no earlier session was seen.
    bool hadSession = false;
};

bool IsSessionStart(const sdk::OutboxEvent& event) {
    return event.eventType == vantrel::analytics::AnalyticsEvents::LAUNCH_SESSION_STARTED;
}

bool IsSessionEnd(const sdk::OutboxEvent& event) {
    return event.eventType == vantrel::analytics::AnalyticsEvents::LAUNCH_SESSION_COMPLETED;
}

nlohmann::ordered_json SpreadJson(const Spread& spread) {
    // An empty spread is written as its count alone, so that nobody reads a missing median as zero
    // seconds.
    if (spread.count == 0) {
        return {{"count", 0}};
    }
    return {{"count", spread.count},   {"min", spread.min}, {"q1", spread.q1},
            {"median", spread.median}, {"q3", spread.q3},   {"max", spread.max}};
}

}  // namespace

// The maps are ordered, so levels come out by rising number and services by name, and Figures
// relies on this to recognise the highest level. `services` and `servicePlayers` have the same
// keys, as CountWaiting fills both.
struct FiguresTally::Counts {
    std::size_t players = 0;
    std::vector<PlayerState> states;
    std::size_t skipped = 0;
    std::map<int, LevelTally> levels;
    std::size_t advertsOutsideLevels = 0;
    std::size_t sessions = 0;
    std::set<std::size_t> sessionPlayers;
    std::vector<double> sessionSeconds;
    std::set<std::size_t> lengthPlayers;
    std::vector<double> gapSeconds;
    std::set<std::size_t> gapPlayers;
    std::map<std::string, ServiceFigures> services;
    std::map<std::string, std::set<std::size_t>> servicePlayers;
};

FiguresTally::FiguresTally(std::size_t players) : counts_(std::make_unique<Counts>()) {
    counts_->players = players;
    counts_->states.resize(players);
}

// Defined here because destroying the unique_ptr needs the complete Counts type.
FiguresTally::~FiguresTally() = default;

void FiguresTally::CountWaiting(std::size_t player, const sdk::OutboxEvent& event) {
    // Add and Skip both begin with this method, so calling it separately for the same event would
    // count that event twice. A player index beyond the size given to the constructor makes `at`
    // throw std::out_of_range.
    Counts& tally = *counts_;
    ++tally.states.at(player).events;
    ServiceFigures& service = tally.services[event.service];
    service.service = event.service;
    ++(event.attempts == 0 ? service.waiting : service.retrying);
    tally.servicePlayers[event.service].insert(player);
}

void FiguresTally::Skip(std::size_t player, const sdk::OutboxEvent& event) {
    CountWaiting(player, event);
    ++counts_->skipped;
}

void FiguresTally::Add(std::size_t player, const sdk::OutboxEvent& event, const ReadEvent& read) {
    CountWaiting(player, event);
    Counts& tally = *counts_;
    PlayerState& state = tally.states.at(player);

    const nlohmann::ordered_json& properties = read.properties;
    if (event.eventType == kLevelStarted) {
        // A start whose level cannot be read changes nothing here, so the level that was in play
        // stays in play.
        if (const auto level = LevelOf(properties, "levelstarted")) {
            LevelTally& counts = tally.levels[*level];
            ++counts.starts;
            counts.playersStarted.insert(player);
            state.playing = level;
            state.backgroundSeconds = 0;
        }
    } else if (event.eventType == kLevelCompleted) {
        if (const auto level = LevelOf(properties, "levelcompleted")) {
            LevelTally& counts = tally.levels[*level];
            ++counts.completions;
            counts.playersCompleted.insert(player);
            if (const auto seconds = NumberOf(properties, "levelcompletedtime")) {
                counts.completionSeconds.push_back(*seconds);
                // Background time is taken off only when the completed level is the one in play.
                // If level 4 starts, a 300-second gap follows and 420 seconds are reported,
                // completionSeconds gets 420 and playSeconds gets 120. A gap longer than the
                // reported time gives 0.
                const double background = state.playing == level ? state.backgroundSeconds : 0;
                counts.playSeconds.push_back(std::max(*seconds - background, 0.0));
            }
            if (IsTrue(properties, "hintused")) {
                ++counts.completionsWithHint;
                counts.playersWithHint.insert(player);
            }
        }
        // Has to come after the background time was used above. It also runs for a completion
        // whose level could not be read, and adverts watched from here to the next start count as
        // outside any level.
        state.playing.reset();
    } else if (event.eventType == kAdvertWatched) {
        if (state.playing) {
            LevelTally& counts = tally.levels[*state.playing];
            ++counts.advertsWatched;
            counts.playersWithHint.insert(player);
        } else {
            ++tally.advertsOutsideLevels;
        }
    } else if (IsSessionStart(event)) {
        ++tally.sessions;
        tally.sessionPlayers.insert(player);
        // The module measures the gap itself: from the player's last event to this start.
        const auto gap = NumberOf(properties, "time_since_last");
        if (state.hadSession && gap) {
            tally.gapSeconds.push_back(std::max(*gap, 0.0));
            tally.gapPlayers.insert(player);
            // The same gap counts as background time of a level still in play, and several gaps
            // within one level add up.
            if (state.playing) {
                state.backgroundSeconds += std::max(*gap, 0.0);
            }
        }
        state.hadSession = true;
    } else if (IsSessionEnd(event)) {
        if (const auto length = NumberOf(properties, "session_time")) {
            tally.sessionSeconds.push_back(*length);
            tally.lengthPlayers.insert(player);
        }
    }
}

PlaytestFigures FiguresTally::Figures() const {
    const Counts& tally = *counts_;
    PlaytestFigures figures;
    figures.players = tally.players;
    for (auto level = tally.levels.begin(); level != tally.levels.end(); ++level) {
        const LevelTally& counts = level->second;
        LevelFigures row;
        row.level = level->first;
        row.starts = counts.starts;
        row.playersStarted = counts.playersStarted.size();
        row.completions = counts.completions;
        row.playersCompleted = counts.playersCompleted.size();
        // The highest level keeps `playersDropped` empty rather than 0. If players 0, 1 and 2
        // started level 1 and players 1, 2 and 5 started level 2, one player dropped out after
        // level 1. When the number plus 1 has no entry, each player who started the level counts
        // as dropped.
        if (std::next(level) != tally.levels.end()) {
            const auto next = tally.levels.find(level->first + 1);
            std::size_t dropped = 0;
            for (const std::size_t player : counts.playersStarted) {
                if (next == tally.levels.end() || next->second.playersStarted.count(player) == 0) {
                    ++dropped;
                }
            }
            row.playersDropped = dropped;
        }
        row.completionSeconds = Spread::Of(counts.completionSeconds);
        row.playSeconds = Spread::Of(counts.playSeconds);
        row.completionsWithHint = counts.completionsWithHint;
        row.advertsWatched = counts.advertsWatched;
        row.playersWithHint = counts.playersWithHint.size();
        figures.levels.push_back(row);
    }
    figures.advertsOutsideLevels = tally.advertsOutsideLevels;
    figures.sessions = tally.sessions;
    figures.sessionPlayers = tally.sessionPlayers.size();
    figures.sessionSeconds = Spread::Of(tally.sessionSeconds);
    figures.lengthPlayers = tally.lengthPlayers.size();
    figures.gapSeconds = Spread::Of(tally.gapSeconds);
    figures.gapPlayers = tally.gapPlayers.size();
    for (const auto& [name, service] : tally.services) {
        ServiceFigures row = service;
        row.players = tally.servicePlayers.at(name).size();
        figures.services.push_back(row);
    }
    for (const PlayerState& state : tally.states) {
        figures.playerEvents.push_back(state.events);
    }
    figures.skippedEvents = tally.skipped;
    return figures;
}

Spread Spread::Of(std::vector<double> values) {
    Spread spread;
    spread.count = values.size();
    // Without this return, `size() - 1` below would wrap around for an empty list.
    if (values.empty()) {
        return spread;
    }
    std::sort(values.begin(), values.end());
    const auto quantile = [&values](double p) {
        // Interpolates linearly between neighbours in the sorted list. For 10, 20, 40 and 80 the
        // first quartile is at position 0.25 * 3 = 0.75, which gives 10 + 0.75 * 10 = 17.5; the
        // median is 30 and the third quartile 50. For a single value, the limit on `above` keeps
        // the index in range.
        const double position = p * static_cast<double>(values.size() - 1);
        const auto below = static_cast<std::size_t>(std::floor(position));
        const std::size_t above = std::min(below + 1, values.size() - 1);
        return values[below] +
               (position - static_cast<double>(below)) * (values[above] - values[below]);
    };
    spread.min = values.front();
    spread.q1 = quantile(0.25);
    spread.median = quantile(0.5);
    spread.q3 = quantile(0.75);
    spread.max = values.back();
    return spread;
}

PlaytestFigures ComputeFigures(std::span<const OutboxSnapshot> snapshots, std::ostream* warnings) {
    // A snapshot's position in the span serves as its player index, so two snapshots count as two
    // players even if the same person made both.
    FiguresTally tally(snapshots.size());
    for (std::size_t player = 0; player < snapshots.size(); ++player) {
        snapshots[player].ForEachEvent([&](const sdk::OutboxEvent& event) {
            const auto read = ReadOutboxEvent(event);
            if (read) {
                tally.Add(player, event, *read);
                return;
            }
            tally.Skip(player, event);
            if (warnings != nullptr) {
                *warnings << SkippedEventLine(snapshots[player].dataDir, event, read.error());
            }
        });
    }
    return tally.Figures();
}

nlohmann::ordered_json FiguresJson(const PlaytestFigures& figures) {
    // `dropped_before_next` becomes null for the highest level, which tells it apart from a level
    // with 0 dropped. The event counts per player in `playerEvents` are not written.
    nlohmann::ordered_json levels = nlohmann::ordered_json::array();
    for (const LevelFigures& level : figures.levels) {
        levels.push_back(
            {{"level", level.level},
             {"started", {{"events", level.starts}, {"players", level.playersStarted}}},
             {"completed", {{"events", level.completions}, {"players", level.playersCompleted}}},
             {"dropped_before_next",
              level.playersDropped ? nlohmann::ordered_json(*level.playersDropped) : nullptr},
             {"completion_seconds", SpreadJson(level.completionSeconds)},
             {"play_seconds", SpreadJson(level.playSeconds)},
             {"hints",
              {{"completed_with_hint", level.completionsWithHint},
               {"adverts_watched", level.advertsWatched},
               {"players", level.playersWithHint}}}});
    }
    nlohmann::ordered_json services = nlohmann::ordered_json::array();
    for (const ServiceFigures& service : figures.services) {
        services.push_back({{"service", service.service},
                            {"waiting", service.waiting},
                            {"retrying", service.retrying},
                            {"players", service.players}});
    }
    return {{"players", figures.players},
            {"levels", levels},
            {"adverts_outside_levels", figures.advertsOutsideLevels},
            {"sessions",
             {{"count", figures.sessions},
              {"players", figures.sessionPlayers},
              {"length_seconds", SpreadJson(figures.sessionSeconds)},
              {"length_players", figures.lengthPlayers},
              {"gap_seconds", SpreadJson(figures.gapSeconds)},
              {"gap_players", figures.gapPlayers}}},
            {"services", services},
            {"skipped_events", figures.skippedEvents}};
}

}  // namespace app
