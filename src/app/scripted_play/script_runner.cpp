#include "app/scripted_play/script_runner.h"

#include <exception>

#include "app/scripted_play/game_state.h"
#include "app/scripted_play/script_targets.h"
#include "engine/store/stored_values_json.h"
#include "engine/ui/event_system.h"
#include "engine/ui/input_field.h"
#include "game/game_manager.h"

namespace app {

namespace {

/// A drag moves the finger from its start to its end over this many frames.
constexpr int kDragFrames = 10;
/// A shake: strong jolts along x, one frame each, before the reading goes back to rest.
constexpr float kShakeJolt = 4.0f;
constexpr float kShakeJolts[] = {kShakeJolt, -kShakeJolt, kShakeJolt};

/// What plays the advert with the working clients, for the commands that set the stand-in's.
constexpr std::string_view kInGameAdvert =
    "the in-game advert follows --ads; close it with its controls Close, CloseVideo and "
    "KeepWatching";

std::string CommandName(const ScriptLine& line) {
    return line.text.substr(0, line.text.find_first_of(" \t"));
}

/// The number of characters (UTF-8 sequences) in the text.
std::size_t CharacterCount(const std::string& text) {
    std::size_t count = 0;
    for (const char c : text) {
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    return count;
}

}  // namespace

ScriptRunner::ScriptRunner(LaunchSettings settings, Transcript& transcript)
    : settings_(std::move(settings)), transcript_(transcript) {}

ScriptRunner::~ScriptRunner() = default;

bool ScriptRunner::Launch() {
    if (std::string error = StartLaunch(); !error.empty()) {
        transcript_.Error(error);
        return false;
    }
    return true;
}

std::string ScriptRunner::StartLaunch() {
    try {
        launch_ = std::make_unique<HeadlessLaunch>(settings_, transcript_);
    } catch (const std::exception& failure) {
        return std::string("launch: ") + failure.what();
    }
    paused_ = false;
    quit_ = false;
    fingerDown_ = false;
    pressed_ = {};
    ApplyDeviceSettings();
    if (std::string error; !launch_->Start(error)) {
        return "scene: " + error;
    }
    return "";
}

void ScriptRunner::ApplyDeviceSettings() {
    launch_->Input().GetInput().SetAcceleration(acceleration_);
    if (sdk::RecordingAdvertising* advertising = launch_->Services().RecordingAdvertising()) {
        advertising->SetReady(bimbop::GameManager::HINT_PLACEMENT, adReady_);
        advertising->SetNextResult(adResult_);
    }
}

bool ScriptRunner::Run(const std::vector<ScriptLine>& lines) {
    for (const ScriptLine& line : lines) {
        if (std::string error = Execute(line); !error.empty()) {
            transcript_.Error(error);
            return false;
        }
    }
    return true;
}

std::string ScriptRunner::Execute(const ScriptLine& line) {
    std::string error = Refusal(line.command);
    if (error.empty()) {
        error = std::visit([this](const auto& command) { return Do(command); }, line.command);
    }
    if (error.empty()) {
        return "";
    }
    return line.where + ": " + CommandName(line) + ": " + error;
}

std::string ScriptRunner::Refusal(const Command& command) const {
    const bool inspects = std::holds_alternative<DumpCommand>(command) ||
                          std::holds_alternative<PrefsCommand>(command);
    if (quit_ && !inspects && !std::holds_alternative<RestartCommand>(command)) {
        return "the game has quit; only restart, dump and prefs work now";
    }
    const bool runsFrames = std::holds_alternative<ClickCommand>(command) ||
                            std::holds_alternative<PressCommand>(command) ||
                            std::holds_alternative<ReleaseCommand>(command) ||
                            std::holds_alternative<HoldCommand>(command) ||
                            std::holds_alternative<TapCommand>(command) ||
                            std::holds_alternative<DragCommand>(command) ||
                            std::holds_alternative<TypeCommand>(command) ||
                            std::holds_alternative<ShakeCommand>(command) ||
                            std::holds_alternative<FramesCommand>(command);
    if (paused_ && runsFrames) {
        return "the game is paused (in the background, no frames run); resume first";
    }
    return "";
}

// ---- Time ----

std::string ScriptRunner::Do(const FramesCommand& command) {
    launch_->Frames().RunFrames(command.count);
    return "";
}

std::string ScriptRunner::Do(const WaitCommand& command) {
    if (paused_) {
        // In the background the clocks go on but no frame runs.
        launch_->Frames().PassInBackground(command.seconds);
        return "";
    }
    launch_->Frames().RunFor(command.seconds);
    return "";
}

// ---- Pointer ----

engine::SceneObject* ScriptRunner::Target(const std::string& target, std::string& error) {
    return FindTarget(launch_->World(), target, error);
}

std::string ScriptRunner::PressOn(const std::string& target) {
    if (fingerDown_) {
        return "the finger is still down on '" + pressedPath_ + "'; release it first";
    }
    std::string error;
    engine::SceneObject* object = Target(target, error);
    if (object == nullptr) {
        return error;
    }
    if (!object->ActiveInHierarchy()) {
        return "'" + object->Path() + "' is not active";
    }
    pressPoint_ = ScreenPointOf(launch_->Input().MainCamera(), *object);
    launch_->Input().GetInput().Press(0, pressPoint_);
    fingerDown_ = true;
    pressed_ = object->GetHandle();
    pressedPath_ = object->Path();
    launch_->Frames().RunFrames(1);
    return "";
}

std::string ScriptRunner::ReleaseFrom(const std::string& target) {
    if (!fingerDown_) {
        return "no finger is down";
    }
    std::string error;
    const engine::SceneObject* object = Target(target, error);
    if (object != nullptr && object != pressed_.Get()) {
        return "the finger is down on '" + pressedPath_ + "', not on '" + object->Path() + "'";
    }
    if (object == nullptr && pressed_) {
        return error;
    }
    // An object that went away under the finger (a solved piece, a closed panel) still lets go.
    launch_->Input().GetInput().Release(0);
    fingerDown_ = false;
    pressed_ = {};
    launch_->Frames().RunFrames(1);
    return "";
}

std::string ScriptRunner::Do(const ClickCommand& command) {
    std::string error;
    const engine::SceneObject* object = Target(command.target, error);
    if (object == nullptr) {
        return error;
    }
    if (engine::EventSystem::Current(launch_->World()) == nullptr) {
        return "the scene has no active event system, so nothing hears the pointer";
    }
    if (error = WhyNotTouchable(launch_->World(), launch_->Input().MainCamera(), *object);
        !error.empty()) {
        return error;
    }
    if (error = PressOn(command.target); !error.empty()) {
        return error;
    }
    return ReleaseFrom(command.target);
}

std::string ScriptRunner::Do(const PressCommand& command) {
    return PressOn(command.target);
}

std::string ScriptRunner::Do(const ReleaseCommand& command) {
    return ReleaseFrom(command.target);
}

std::string ScriptRunner::Do(const HoldCommand& command) {
    if (std::string error = PressOn(command.target); !error.empty()) {
        return error;
    }
    launch_->Frames().RunFor(command.seconds);
    return ReleaseFrom(command.target);
}

std::string ScriptRunner::Do(const TapCommand& command) {
    if (std::string error = PressOn(command.target); !error.empty()) {
        return error;
    }
    return ReleaseFrom(command.target);
}

std::string ScriptRunner::DestinationPoint(const DragDestination& to, engine::Vector2& screen) {
    const engine::Camera& camera = launch_->Input().MainCamera();
    if (to.object.empty()) {
        screen = camera.WorldToScreen(to.point);
        return "";
    }
    std::string error;
    const engine::SceneObject* object = Target(to.object, error);
    if (object == nullptr) {
        return error;
    }
    screen = ScreenPointOf(camera, *object);
    return "";
}

std::string ScriptRunner::Do(const DragCommand& command) {
    engine::Vector2 end;
    if (std::string error = DestinationPoint(command.to, end); !error.empty()) {
        return error;
    }
    if (std::string error = PressOn(command.target); !error.empty()) {
        return error;
    }
    engine::Input& input = launch_->Input().GetInput();
    const engine::Vector2 start = pressPoint_;
    for (int step = 1; step <= kDragFrames; ++step) {
        const float along = static_cast<float>(step) / kDragFrames;
        input.Move(0, start + (end - start) * along);
        launch_->Frames().RunFrames(1);
    }
    input.Release(0);
    fingerDown_ = false;
    pressed_ = {};
    launch_->Frames().RunFrames(1);
    return "";
}

std::string ScriptRunner::Do(const TypeCommand& command) {
    std::string error;
    engine::SceneObject* object = Target(command.target, error);
    if (object == nullptr) {
        return error;
    }
    if (object->GetComponent<engine::InputField>() == nullptr) {
        return "'" + object->Path() + "' has no input field";
    }
    const engine::Handle<engine::SceneObject> handle = object->GetHandle();
    const std::string path = object->Path();
    if (error = Do(ClickCommand{command.target}); !error.empty()) {
        return error;
    }
    // Frames ran: the field is read through its handle from here on.
    const auto* field = handle ? handle->GetComponent<engine::InputField>() : nullptr;
    if (field == nullptr) {
        return "the field '" + path + "' went away when it was pressed";
    }
    engine::Input& input = launch_->Input().GetInput();
    for (std::size_t i = CharacterCount(field->GetText()); i > 0; --i) {
        input.PressKey(engine::EditKey::Backspace);
    }
    input.TypeText(command.text);
    launch_->Frames().RunFrames(1);
    field = handle ? handle->GetComponent<engine::InputField>() : nullptr;
    if (field != nullptr && field->GetText() != command.text) {
        const std::string why =
            field->CharacterLimit() > 0 &&
                    CharacterCount(command.text) > static_cast<std::size_t>(field->CharacterLimit())
                ? "it holds at most " + std::to_string(field->CharacterLimit()) + " characters"
                : "is it interactable?";
        return "the field '" + path + "' shows '" + field->GetText() + "' after typing (" + why +
               ")";
    }
    return "";
}

// ---- Device ----

std::string ScriptRunner::Do(const AccelCommand& command) {
    acceleration_ = command.acceleration;
    launch_->Input().GetInput().SetAcceleration(acceleration_);
    return "";
}

std::string ScriptRunner::Do(const ShakeCommand&) {
    engine::Input& input = launch_->Input().GetInput();
    for (const float jolt : kShakeJolts) {
        input.SetAcceleration(acceleration_ + engine::Vector3{jolt, 0, 0});
        launch_->Frames().RunFrames(1);
    }
    input.SetAcceleration(acceleration_);
    launch_->Frames().RunFrames(1);
    return "";
}

// ---- Application ----

std::string ScriptRunner::Do(const PauseCommand&) {
    if (paused_) {
        return "the game is already paused";
    }
    paused_ = true;
    launch_->World().NotifyPause(true);
    return "";
}

std::string ScriptRunner::Do(const ResumeCommand&) {
    if (!paused_) {
        return "the game is not paused";
    }
    paused_ = false;
    launch_->World().NotifyPause(false);
    return "";
}

std::string ScriptRunner::Do(const QuitCommand&) {
    // The store hears the quit after every component and flushes.
    launch_->World().NotifyQuit();
    quit_ = true;
    return "";
}

std::string ScriptRunner::Do(const RestartCommand&) {
    if (!quit_) {
        launch_->World().NotifyQuit();
    }
    // A new process: real time starts again from 0, the calendar goes on.
    settings_.start = launch_->Clock().UtcNow();
    launch_.reset();
    return StartLaunch();
}

// ---- Outside services ----

std::string ScriptRunner::RecordingOnly(std::string_view withWorkingClients) const {
    if (launch_->Services().Mode() == ServicesMode::Recording) {
        return "";
    }
    return "needs --services recording (" + std::string(withWorkingClients) + ")";
}

std::string ScriptRunner::Do(const IdfaCommand& command) {
    if (std::string refused =
            RecordingOnly("the desktop platform cannot request the advertising identifier");
        !refused.empty()) {
        return refused;
    }
    if (!settings_.manualIdfa) {
        return "the advertising-identifier request is answered at once; run with --idfa manual";
    }
    sdk::RecordingAdvertisingIdRequest& request = launch_->Services().Recording()->advertisingId;
    if (!request.IsWaiting()) {
        return "no advertising-identifier request is waiting";
    }
    request.Answer(command.advertisingId, command.trackingEnabled, command.error);
    return "";
}

std::string ScriptRunner::DeliverConversion(bool success, const std::string& text) {
    if (std::string refused = RecordingOnly(
            "the working attribution client answers from its source, BIMBOP_ATTRIBUTION");
        !refused.empty()) {
        return refused;
    }
    TranscriptAppsFlyer& appsFlyer = launch_->Services().AppsFlyer();
    if (!appsFlyer.HasListener()) {
        return "the attribution client has no listener (the analytics module has not started it)";
    }
    // The line goes first: the listener's work (logs, events) follows from it.
    appsFlyer.WriteAnswer(success, text);
    sdk::RecordingAppsFlyer& recording = launch_->Services().Recording()->appsFlyer;
    if (success) {
        recording.DeliverConversionDataSuccess(text);
    } else {
        recording.DeliverConversionDataFail(text);
    }
    return "";
}

std::string ScriptRunner::Do(const ConversionCommand& command) {
    return DeliverConversion(true, command.conversionData);
}

std::string ScriptRunner::Do(const ConversionFailCommand& command) {
    return DeliverConversion(false, command.error);
}

std::string ScriptRunner::Do(const AdReadyCommand& command) {
    if (std::string refused = RecordingOnly(kInGameAdvert); !refused.empty()) {
        return refused;
    }
    adReady_ = command.ready;
    ApplyDeviceSettings();
    return "";
}

std::string ScriptRunner::Do(const AdResultCommand& command) {
    if (std::string refused = RecordingOnly(kInGameAdvert); !refused.empty()) {
        return refused;
    }
    adResult_ = command.result;
    ApplyDeviceSettings();
    return "";
}

// ---- Levels and inspection ----

std::string ScriptRunner::Do(const SolveCommand&) {
    if (solving_) {
        return "a level's solution cannot solve";
    }
    const bimbop::GameManager* manager = bimbop::GameManager::instance.Get();
    if (manager == nullptr) {
        return "the scene has no level manager";
    }
    const int index = launch_->Store().GetInt(bimbop::GameManager::LEVEL_KEY);
    if (index < 0 || static_cast<std::size_t>(index) >= manager->levels.size() ||
        !manager->levels[static_cast<std::size_t>(index)]) {
        return "the stored level " + std::to_string(index) + " is not one of the " +
               std::to_string(manager->levels.size()) + " levels";
    }
    const std::string path = manager->levels[static_cast<std::size_t>(index)]->Path();
    const engine::LevelSolution* solution = launch_->Scene().SolutionFor(path);
    if (solution == nullptr || solution->lines.empty()) {
        return "the level '" + path + "' carries no solution";
    }
    const ParsedScript lines = ParseScriptLines(solution->lines, solution->file);
    if (!lines) {
        return "the solution of '" + path + "': " + lines.error;
    }
    solving_ = true;
    std::string error;
    for (const ScriptLine& line : lines.lines) {
        if (error = Execute(line); !error.empty()) {
            break;
        }
    }
    solving_ = false;
    return error.empty() ? "" : "the solution of '" + path + "': " + error;
}

std::string ScriptRunner::Do(const DumpCommand&) {
    const auto state = GameStateJson(launch_->World(), launch_->Store());
    if (!state) {
        return "the scene has no level manager";
    }
    transcript_.Write("state", *state);
    return "";
}

std::string ScriptRunner::Do(const PrefsCommand&) {
    transcript_.Write("prefs", {{"values", engine::StoredValuesJson(launch_->Store())}});
    return "";
}

std::string ScriptRunner::Do(const ScreenshotCommand& command) {
    if (!screenshotter_) {
        return "headless play has no renderer; screenshots need the desktop backend";
    }
    return screenshotter_(launch_->World(), command.file);
}

}  // namespace app
