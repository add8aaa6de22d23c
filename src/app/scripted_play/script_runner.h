#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/scripted_play/headless_launch.h"
#include "app/scripted_play/script.h"
#include "app/scripted_play/transcript.h"
#include "engine/math/vector.h"
#include "sdk/advertising.h"

namespace app {

/// Plays a script headless: launches the game, runs each command against it and writes what
/// the commands observe to the transcript (see docs/scripting.md). The device's accelerometer
/// and the advertising stand-in's behaviour outlast restarts; everything else is per launch.
/// The commands that drive the recording clients (idfa, conversion, ad) fail with the working
/// ones.
/// Main thread only.
class ScriptRunner {
  public:
    /// Writes an image of the world to the file; returns an error, or "" on success.
    using Screenshotter =
        std::function<std::string(engine::World& world, const std::filesystem::path& file)>;

    /// The transcript must outlive the runner.
    ScriptRunner(LaunchSettings settings, Transcript& transcript);
    ~ScriptRunner();
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    /// Starts the first launch; false after writing an error line.
    bool Launch();
    /// Runs the lines in order and stops at the first that fails, false after writing an error
    /// line for it. Call after a successful Launch.
    bool Run(const std::vector<ScriptLine>& lines);

    /// The launch being played; null only before Launch.
    HeadlessLaunch* Current() { return launch_.get(); }
    /// Lets `screenshot` write images; without one, `screenshot` fails (headless has no renderer).
    void SetScreenshotter(Screenshotter screenshotter) {
        screenshotter_ = std::move(screenshotter);
    }

  private:
    /// Makes and starts a new launch; returns an error, or "".
    std::string StartLaunch();
    /// Runs one command; returns an error, or "".
    std::string Execute(const ScriptLine& line);
    /// Why the command may not run in the game's present state, or "".
    std::string Refusal(const Command& command) const;
    void ApplyDeviceSettings();
    /// Empty with the recording clients; otherwise why the command needs them, with what
    /// the working clients do instead.
    std::string RecordingOnly(std::string_view withWorkingClients) const;
    /// Hands conversion data (success) or its failure to the recording attribution client's
    /// listener; returns an error, or "".
    std::string DeliverConversion(bool success, const std::string& text);

    std::string Do(const FramesCommand& command);
    std::string Do(const WaitCommand& command);
    std::string Do(const ClickCommand& command);
    std::string Do(const PressCommand& command);
    std::string Do(const ReleaseCommand& command);
    std::string Do(const HoldCommand& command);
    std::string Do(const TapCommand& command);
    std::string Do(const DragCommand& command);
    std::string Do(const TypeCommand& command);
    std::string Do(const AccelCommand& command);
    std::string Do(const ShakeCommand& command);
    std::string Do(const PauseCommand& command);
    std::string Do(const ResumeCommand& command);
    std::string Do(const QuitCommand& command);
    std::string Do(const RestartCommand& command);
    std::string Do(const IdfaCommand& command);
    std::string Do(const ConversionCommand& command);
    std::string Do(const ConversionFailCommand& command);
    std::string Do(const AdReadyCommand& command);
    std::string Do(const AdResultCommand& command);
    std::string Do(const SolveCommand& command);
    std::string Do(const DumpCommand& command);
    std::string Do(const PrefsCommand& command);
    std::string Do(const ScreenshotCommand& command);

    /// Puts the finger down on the target and runs the frame that takes it in.
    std::string PressOn(const std::string& target);
    /// Lifts the finger from the target it is down on and runs the frame that takes it in.
    std::string ReleaseFrom(const std::string& target);
    /// A screen point for a drag's end.
    std::string DestinationPoint(const DragDestination& to, engine::Vector2& screen);
    engine::SceneObject* Target(const std::string& target, std::string& error);

    LaunchSettings settings_;
    Transcript& transcript_;
    std::unique_ptr<HeadlessLaunch> launch_;
    Screenshotter screenshotter_;
    engine::Vector3 acceleration_{0, 0, -1};
    bool adReady_ = true;
    sdk::ShowResult adResult_ = sdk::ShowResult::Finished;
    bool paused_ = false;
    bool quit_ = false;
    bool solving_ = false;
    bool fingerDown_ = false;
    /// Where the finger went down, while it is down.
    engine::Handle<engine::SceneObject> pressed_;
    std::string pressedPath_;
    engine::Vector2 pressPoint_;
};

}  // namespace app
