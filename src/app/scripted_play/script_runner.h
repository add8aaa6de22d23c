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
#include "bimbop/engine/core/result.h"
#include "bimbop/engine/math/vector.h"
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
    /// Writes an image of the world to the file, or fails saying why.
    using Screenshotter =
        std::function<engine::Status(engine::World& world, const std::filesystem::path& file)>;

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
    /// Makes and starts a new launch, or fails saying why.
    engine::Status StartLaunch();
    /// Runs one command, or fails saying why.
    engine::Status Execute(const ScriptLine& line);
    /// Success when the command may run in the game's present state, else why not.
    engine::Status Refusal(const Command& command) const;
    void ApplyDeviceSettings();
    /// Success with the recording clients; otherwise why the command needs them, with what
    /// the working clients do instead.
    engine::Status RecordingOnly(std::string_view withWorkingClients) const;
    /// Hands conversion data (success) or its failure to the recording attribution client's
    /// listener, or fails saying why.
    engine::Status DeliverConversion(bool success, const std::string& text);

    engine::Status Do(const FramesCommand& command);
    engine::Status Do(const WaitCommand& command);
    engine::Status Do(const ClickCommand& command);
    engine::Status Do(const PressCommand& command);
    engine::Status Do(const ReleaseCommand& command);
    engine::Status Do(const HoldCommand& command);
    engine::Status Do(const TapCommand& command);
    engine::Status Do(const DragCommand& command);
    engine::Status Do(const TypeCommand& command);
    engine::Status Do(const AccelCommand& command);
    engine::Status Do(const ShakeCommand& command);
    engine::Status Do(const PauseCommand& command);
    engine::Status Do(const ResumeCommand& command);
    engine::Status Do(const QuitCommand& command);
    engine::Status Do(const RestartCommand& command);
    engine::Status Do(const IdfaCommand& command);
    engine::Status Do(const ConversionCommand& command);
    engine::Status Do(const ConversionFailCommand& command);
    engine::Status Do(const AdReadyCommand& command);
    engine::Status Do(const AdResultCommand& command);
    engine::Status Do(const SolveCommand& command);
    engine::Status Do(const DumpCommand& command);
    engine::Status Do(const PrefsCommand& command);
    engine::Status Do(const ScreenshotCommand& command);

    /// Puts the finger down on the target and runs the frame that takes it in.
    engine::Status PressOn(const std::string& target);
    /// Lifts the finger from the target it is down on and runs the frame that takes it in.
    engine::Status ReleaseFrom(const std::string& target);
    /// A screen point for a drag's end.
    engine::Status DestinationPoint(const DragDestination& to, engine::Vector2& screen);
    engine::Result<engine::SceneObject*> Target(const std::string& target);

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
