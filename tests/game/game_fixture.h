#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bimbop/engine/core/headless_loop.h"
#include "bimbop/engine/core/world.h"
#include "bimbop/engine/log/log.h"
#include "bimbop/engine/platform/device.h"
#include "bimbop/engine/store/stored_settings.h"
#include "bimbop/engine/time/clock.h"
#include "bimbop/sdk/recording_services.h"
#include "engine/core/operations.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_registration.h"
#include "game/game_manager.h"
#include "game/game_registration.h"
#include "sdk/recording_advertising.h"
#include "support/temp_dir.h"

namespace bimbop::testing {

/// A stand-in puzzle: reports its level solved when told, as every real puzzle does.
class SolvedPuzzle : public engine::Component {
    ENGINE_COMPONENT("SolvedPuzzle")
  public:
    void Solve() {
        ASSERT_TRUE(GameManager::instance) << "no GameManager in the scene";
        GameManager::instance->LevelCompleted();
    }
};

/// What to put in the test scene.
struct SceneSetup {
    int levelCount = 5;
    bool bootstrap = true;
    /// The level (0-based) whose object lacks its HintReferNceObject, if any.
    std::optional<int> levelWithoutHint = std::nullopt;
    /// The myGameTracker field's JSON value.
    std::string tracker = R"("Analytics/Trackers/TrackerData")";
    /// When set, each level is written to a level file "level<n>.json" in this folder and
    /// included, as the shipped scene does; otherwise the levels are written inline.
    std::filesystem::path levelFolder = {};
};

/// The scene text: a bootstrap, the level manager, levels "Levels/Level<n>" (inactive, each
/// with a hint child and a stand-in puzzle), and a canvas with the label, the win and hint
/// panels, the start, hint and close controls bound to the level manager, and a hidden level
/// map "Canvas/Map" of two columns that shows two rows at a time.
std::string GameSceneJson(const SceneSetup& setup);

/// One launch of the game: a world on a manual clock over a real store in a directory that may
/// outlive it, recording clients, the game types registered, the log captured.
class GameLaunch {
  public:
    explicit GameLaunch(const std::filesystem::path& dataDir);
    ~GameLaunch();
    GameLaunch(const GameLaunch&) = delete;
    GameLaunch& operator=(const GameLaunch&) = delete;

    /// Loads the scene in place of the current one (between frames); fails the test on error.
    void Load(const SceneSetup& setup = {});
    /// Delivers conversion data and runs frames until the held-back events have gone out.
    void ReleaseHeldEvents();

    engine::SceneObject& Object(std::string_view path) const;
    engine::Button& Control(std::string_view name) const;
    void Press(std::string_view control) const { Control(control).Click(); }
    SolvedPuzzle& Puzzle(int level) const;
    GameManager& Manager() const;
    std::string Label() const;
    bool Active(std::string_view path) const { return Object(path).ActiveSelf(); }

    /// The properties of every product-analytics event of that name, in order, as
    /// "key=value" texts.
    std::vector<std::vector<std::string>> AmplitudeEvents(std::string_view name) const;
    /// The names of every product-analytics event, in order.
    std::vector<std::string> AmplitudeEventNames() const;

    engine::World& World() { return world_; }
    engine::StoredSettings& Store() { return *store_; }
    engine::ManualClock& Clock() { return clock_; }
    void RunFor(double seconds) { loop_.RunFor(seconds); }
    void RunFrames(int count) { loop_.RunFrames(count); }

    sdk::RecordingServices services;
    sdk::RecordingAdvertising advertising;
    engine::LogCapture log;

  private:
    std::unique_ptr<engine::StoredSettings> store_;
    engine::ManualClock clock_{
        engine::UtcTime{std::chrono::sys_days{std::chrono::year{2024} / 10 / 27}}};
    engine::World world_;
    engine::HeadlessLoop loop_;
};

/// Launches over one data directory, as one install.
class GameTest : public ::testing::Test {
  protected:
    GameTest() { engine::Device().deviceUniqueIdentifier = "test-device"; }

    engine::testing::TempDir dataDir;
};

}  // namespace bimbop::testing
