/*
 * Plays parsed script lines against a headless game, one at a time, and stops at the first that
 * fails. Run gives each line to Execute, which asks Refusal whether the present state allows the
 * command and then calls the matching Do overload; failures travel back as a Status and gain their
 * place in the script on the way. Pointer commands change the simulated input and then run frames
 * to take it in. The pause, quit and finger state belongs to one launch and is reset by
 * StartLaunch, while the acceleration and advert settings are kept here and applied again to each
 * new launch.
 */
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
    // Without a blank, find_first_of gives npos and substr keeps the whole text: "tap Door" gives
    // "tap", and "pause" stays "pause".
    return line.text.substr(0, line.text.find_first_of(" \t"));
}

/// The number of characters (UTF-8 sequences) in the text.
std::size_t CharacterCount(const std::string& text) {
    std::size_t count = 0;
    for (const char c : text) {
        // UTF-8 continuation bytes have the form 10xxxxxx, so the mask leaves 0x80 and they are
        // not counted: "é" is the bytes C3 A9, of which only C3 counts, giving 1.
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    return count;
}

}  // namespace

ScriptRunner::ScriptRunner(LaunchSettings settings, Transcript& transcript)
    : settings_(std::move(settings)), transcript_(transcript) {}

ScriptRunner::~ScriptRunner() = default;

bool ScriptRunner::Launch() {
    if (const engine::Status started = StartLaunch(); !started) {
        transcript_.Error(started.error());
        return false;
    }
    return true;
}

engine::Status ScriptRunner::StartLaunch() {
    // Construction reports trouble by throwing; it becomes a Status here, so the first launch and
    // a restart report it in the same way.
    try {
        launch_ = std::make_unique<HeadlessLaunch>(settings_, transcript_);
    } catch (const std::exception& failure) {
        return engine::Failure(std::string("launch: ") + failure.what());
    }
    paused_ = false;
    quit_ = false;
    fingerDown_ = false;
    pressed_ = {};
    // Applied before Start, so whatever Start runs already meets the reading and the advert
    // behaviour carried over from the launch before.
    ApplyDeviceSettings();
    if (const engine::Status started = launch_->Start(); !started) {
        return engine::Failure("scene: " + started.error());
    }
    return {};
}

// Sends all the kept values, not just a changed one, so a new launch and the two ad commands can
// share it.
void ScriptRunner::ApplyDeviceSettings() {
    launch_->Input().GetInput().SetAcceleration(acceleration_);
    // The recording client is null when the launch has none; then only the acceleration is
    // applied.
    if (sdk::RecordingAdvertising* advertising = launch_->Services().RecordingAdvertising()) {
        advertising->SetReady(bimbop::GameManager::HINT_PLACEMENT, adReady_);
        advertising->SetNextResult(adResult_);
    }
}

bool ScriptRunner::Run(const std::vector<ScriptLine>& lines) {
    for (const ScriptLine& line : lines) {
        // Nothing is undone on a failure: what the earlier lines did stays in the launch.
        if (const engine::Status done = Execute(line); !done) {
            transcript_.Error(done.error());
            return false;
        }
    }
    return true;
}

engine::Status ScriptRunner::Execute(const ScriptLine& line) {
    engine::Status done = Refusal(line.command);
    if (done) {
        // The overload is picked by the type the variant holds, so a new command type needs its
        // own Do, and a place in the lists of Refusal if it runs frames or may follow a quit.
        done = std::visit([this](const auto& command) { return Do(command); }, line.command);
    }
    if (done) {
        return {};
    }
    // Reads as place, command, reason, for example "<where>: release: no finger is down". A line
    // inside a level's solution is wrapped a second time by the solve line that played it, so both
    // places show.
    return engine::Failure(line.where + ": " + CommandName(line) + ": " + done.error());
}

engine::Status ScriptRunner::Refusal(const Command& command) const {
    // These two only read the world and the store, so they still work after a quit; restart is let
    // through because it replaces the launch.
    const bool inspects = std::holds_alternative<DumpCommand>(command) ||
                          std::holds_alternative<PrefsCommand>(command);
    if (quit_ && !inspects && !std::holds_alternative<RestartCommand>(command)) {
        return engine::Failure("the game has quit; only restart, dump and prefs work now");
    }
    // A command that runs frames must be listed here, or it would advance a paused game. Wait is
    // absent because it has its own way to pass time in the background, and solve because each
    // line of its solution comes through Execute and is checked by itself.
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
        return engine::Failure(
            "the game is paused (in the background, no frames run); resume first");
    }
    return {};
}

// ---- Time ----

engine::Status ScriptRunner::Do(const FramesCommand& command) {
    launch_->Frames().RunFrames(command.count);
    return {};
}

engine::Status ScriptRunner::Do(const WaitCommand& command) {
    if (paused_) {
        // In the background the clocks go on but no frame runs.
        launch_->Frames().PassInBackground(command.seconds);
        return {};
    }
    launch_->Frames().RunFor(command.seconds);
    return {};
}

// ---- Pointer ----

engine::Result<engine::SceneObject*> ScriptRunner::Target(const std::string& target) {
    return FindTarget(launch_->World(), target);
}

engine::Status ScriptRunner::PressOn(const std::string& target) {
    // The pointer commands share the one finger 0, so a second press is refused until the first is
    // released.
    if (fingerDown_) {
        return engine::Failure("the finger is still down on '" + pressedPath_ +
                               "'; release it first");
    }
    const engine::Result<engine::SceneObject*> found = Target(target);
    if (!found) {
        return engine::Failure(found.error());
    }
    engine::SceneObject* object = *found;
    if (!object->ActiveInHierarchy()) {
        return engine::Failure("'" + object->Path() + "' is not active");
    }
    // Taken before the frame runs, in which the object may move or go; a drag still starts from
    // the point where the finger really went down.
    pressPoint_ = ScreenPointOf(launch_->Input().MainCamera(), *object);
    launch_->Input().GetInput().Press(0, pressPoint_);
    fingerDown_ = true;
    // A handle can still be tested after frames that may destroy the object, which a raw pointer
    // cannot. The path is copied because later messages need it even then.
    pressed_ = object->GetHandle();
    pressedPath_ = object->Path();
    launch_->Frames().RunFrames(1);
    return {};
}

engine::Status ScriptRunner::ReleaseFrom(const std::string& target) {
    if (!fingerDown_) {
        return engine::Failure("no finger is down");
    }
    // The lookup may fail here without ending the command, since the object can have gone while
    // the finger was down; the cases are told apart below.
    const engine::Result<engine::SceneObject*> found = Target(target);
    const engine::SceneObject* object = found ? *found : nullptr;
    if (object != nullptr && object != pressed_.Get()) {
        return engine::Failure("the finger is down on '" + pressedPath_ + "', not on '" +
                               object->Path() + "'");
    }
    // The pressed object still lives but the given name does not lead to one object, for instance
    // because it is misspelt or shared, so the lookup's own error is the answer and the finger
    // stays down.
    if (object == nullptr && pressed_) {
        return engine::Failure(found.error());
    }
    // An object that went away under the finger (a solved piece, a closed panel) still lets go.
    launch_->Input().GetInput().Release(0);
    fingerDown_ = false;
    pressed_ = {};
    launch_->Frames().RunFrames(1);
    return {};
}

engine::Status ScriptRunner::Do(const ClickCommand& command) {
    const engine::Result<engine::SceneObject*> found = Target(command.target);
    if (!found) {
        return engine::Failure(found.error());
    }
    const engine::SceneObject* object = *found;
    if (engine::EventSystem::Current(launch_->World()) == nullptr) {
        return engine::Failure(
            "the scene has no active event system, so nothing hears the pointer");
    }
    // Checked before the finger goes down, so a refused click runs no frame and leaves no press
    // behind.
    if (engine::Status touchable =
            CheckTouchable(launch_->World(), launch_->Input().MainCamera(), *object);
        !touchable) {
        return touchable;
    }
    if (engine::Status pressed = PressOn(command.target); !pressed) {
        return pressed;
    }
    // The press has run a frame in which the target may have gone; ReleaseFrom looks it up again
    // and allows for that.
    return ReleaseFrom(command.target);
}

engine::Status ScriptRunner::Do(const PressCommand& command) {
    return PressOn(command.target);
}

engine::Status ScriptRunner::Do(const ReleaseCommand& command) {
    return ReleaseFrom(command.target);
}

engine::Status ScriptRunner::Do(const HoldCommand& command) {
    if (engine::Status status = PressOn(command.target); !status) {
        return status;
    }
    // This time comes on top of the one frame that the press runs and the one that the release
    // runs.
    launch_->Frames().RunFor(command.seconds);
    return ReleaseFrom(command.target);
}

// Unlike a click, a tap asks neither for an event system nor whether the target is the topmost
// thing there: being active is enough, and the touch goes to its screen point.
engine::Status ScriptRunner::Do(const TapCommand& command) {
    if (engine::Status status = PressOn(command.target); !status) {
        return status;
    }
    return ReleaseFrom(command.target);
}

engine::Status ScriptRunner::DestinationPoint(const DragDestination& to, engine::Vector2& screen) {
    const engine::Camera& camera = launch_->Input().MainCamera();
    // An empty object name marks a destination given as a world point. The output is written only
    // on success.
    if (to.object.empty()) {
        screen = camera.WorldToScreen(to.point);
        return {};
    }
    const engine::Result<engine::SceneObject*> found = Target(to.object);
    if (!found) {
        return engine::Failure(found.error());
    }
    screen = ScreenPointOf(camera, **found);
    return {};
}

engine::Status ScriptRunner::Do(const DragCommand& command) {
    engine::Vector2 end;
    // The end is worked out before the press, so a bad destination fails with no finger down. It
    // is fixed from then on: an end object that moves during the drag is not followed.
    if (engine::Status status = DestinationPoint(command.to, end); !status) {
        return status;
    }
    if (engine::Status status = PressOn(command.target); !status) {
        return status;
    }
    engine::Input& input = launch_->Input().GetInput();
    const engine::Vector2 start = pressPoint_;
    for (int step = 1; step <= kDragFrames; ++step) {
        // Steps count from 1 because the press already put the finger at the start: from x = 100
        // to x = 200 the moves go to 110, 120 and so on, and step 10 gives exactly 1, the end.
        // Without the cast, integer division would give 0 until the last step.
        const float along = static_cast<float>(step) / kDragFrames;
        input.Move(0, start + (end - start) * along);
        launch_->Frames().RunFrames(1);
    }
    // Lifting the finger directly needs no second lookup of the target, so the drag ends even when
    // the object was moved in the hierarchy or destroyed on the way. The finger state must be
    // cleared as in ReleaseFrom, or the next press would be refused.
    input.Release(0);
    fingerDown_ = false;
    pressed_ = {};
    launch_->Frames().RunFrames(1);
    return {};
}

engine::Status ScriptRunner::Do(const TypeCommand& command) {
    const engine::Result<engine::SceneObject*> found = Target(command.target);
    if (!found) {
        return engine::Failure(found.error());
    }
    engine::SceneObject* object = *found;
    if (object->GetComponent<engine::InputField>() == nullptr) {
        return engine::Failure("'" + object->Path() + "' has no input field");
    }
    // Both are taken before the click, whose frames may destroy the object and leave the raw
    // pointer dangling.
    const engine::Handle<engine::SceneObject> handle = object->GetHandle();
    const std::string path = object->Path();
    if (engine::Status clicked = Do(ClickCommand{command.target}); !clicked) {
        return clicked;
    }
    // Frames ran: the field is read through its handle from here on.
    const auto* field = handle ? handle->GetComponent<engine::InputField>() : nullptr;
    if (field == nullptr) {
        return engine::Failure("the field '" + path + "' went away when it was pressed");
    }
    engine::Input& input = launch_->Input().GetInput();
    // One Backspace for each character, not each byte: "é" is two bytes but needs one key. The
    // count is taken once, before the first key.
    for (std::size_t i = CharacterCount(field->GetText()); i > 0; --i) {
        input.PressKey(engine::EditKey::Backspace);
    }
    input.TypeText(command.text);
    launch_->Frames().RunFrames(1);
    // Looked up again because a frame has run. A field that is gone by now counts as success,
    // since there is no text left to compare.
    field = handle ? handle->GetComponent<engine::InputField>() : nullptr;
    if (field != nullptr && field->GetText() != command.text) {
        // A limit of 0 or less counts as no limit. With a limit of 5, typing "abcdefg" finds 7 > 5
        // and names the limit as the cause; a text within the limit gets the question instead.
        const std::string why =
            field->CharacterLimit() > 0 &&
                    CharacterCount(command.text) > static_cast<std::size_t>(field->CharacterLimit())
                ? "it holds at most " + std::to_string(field->CharacterLimit()) + " characters"
                : "is it interactable?";
        return engine::Failure("the field '" + path + "' shows '" + field->GetText() +
                               "' after typing (" + why + ")");
    }
    return {};
}

// ---- Device ----

engine::Status ScriptRunner::Do(const AccelCommand& command) {
    // Kept as well as sent, so that a shake can return to it and a restart can apply it again. No
    // frame runs here.
    acceleration_ = command.acceleration;
    launch_->Input().GetInput().SetAcceleration(acceleration_);
    return {};
}

engine::Status ScriptRunner::Do(const ShakeCommand&) {
    engine::Input& input = launch_->Input().GetInput();
    for (const float jolt : kShakeJolts) {
        // Each jolt is added to the resting reading, not to the last jolt: at rest (0, 0, -1) the
        // frames see x = 4, -4 and 4 with z staying -1. The frame after the loop shows the game
        // the rest again.
        input.SetAcceleration(acceleration_ + engine::Vector3{jolt, 0, 0});
        launch_->Frames().RunFrames(1);
    }
    input.SetAcceleration(acceleration_);
    launch_->Frames().RunFrames(1);
    return {};
}

// ---- Application ----

engine::Status ScriptRunner::Do(const PauseCommand&) {
    if (paused_) {
        return engine::Failure("the game is already paused");
    }
    paused_ = true;
    launch_->World().NotifyPause(true);
    return {};
}

engine::Status ScriptRunner::Do(const ResumeCommand&) {
    if (!paused_) {
        return engine::Failure("the game is not paused");
    }
    paused_ = false;
    launch_->World().NotifyPause(false);
    return {};
}

engine::Status ScriptRunner::Do(const QuitCommand&) {
    // The store hears the quit after every component and flushes.
    launch_->World().NotifyQuit();
    // The launch itself stays, so dump and prefs can still read its world and store.
    quit_ = true;
    return {};
}

engine::Status ScriptRunner::Do(const RestartCommand&) {
    // After a quit command the world has already had its notice, so it is not given twice.
    if (!quit_) {
        launch_->World().NotifyQuit();
    }
    // A new process: real time starts again from 0, the calendar goes on.
    settings_.start = launch_->Clock().UtcNow();
    // Resetting first means the old launch is gone before the next is built; assigning over it
    // would build the new one while the old still lived. The clock goes with the launch, so its
    // time had to be read before this.
    launch_.reset();
    return StartLaunch();
}

// ---- Outside services ----

engine::Status ScriptRunner::RecordingOnly(std::string_view withWorkingClients) const {
    if (launch_->Services().Mode() == ServicesMode::Recording) {
        return {};
    }
    return engine::Failure("needs --services recording (" + std::string(withWorkingClients) + ")");
}

engine::Status ScriptRunner::Do(const IdfaCommand& command) {
    // Must come first: the pointer from Recording() is used below with no null check of its own.
    if (engine::Status recording =
            RecordingOnly("the desktop platform cannot request the advertising identifier");
        !recording) {
        return recording;
    }
    if (!settings_.manualIdfa) {
        return engine::Failure(
            "the advertising-identifier request is answered at once; run with --idfa manual");
    }
    sdk::RecordingAdvertisingIdRequest& request = launch_->Services().Recording()->advertisingId;
    // The script must first bring the game to the point of asking; an answer is not kept for a
    // later request.
    if (!request.IsWaiting()) {
        return engine::Failure("no advertising-identifier request is waiting");
    }
    request.Answer(command.advertisingId, command.trackingEnabled, command.error);
    return {};
}

engine::Status ScriptRunner::DeliverConversion(bool success, const std::string& text) {
    if (engine::Status recording = RecordingOnly(
            "the working attribution client answers from its source, BIMBOP_ATTRIBUTION");
        !recording) {
        return recording;
    }
    TranscriptAppsFlyer& appsFlyer = launch_->Services().AppsFlyer();
    // Without a listener the answer would reach nobody, so the line fails before anything is
    // written or delivered.
    if (!appsFlyer.HasListener()) {
        return engine::Failure(
            "the attribution client has no listener (the analytics module has not started it)");
    }
    // The line goes first: the listener's work (logs, events) follows from it.
    appsFlyer.WriteAnswer(success, text);
    sdk::RecordingAppsFlyer& recording = launch_->Services().Recording()->appsFlyer;
    if (success) {
        recording.DeliverConversionDataSuccess(text);
    } else {
        recording.DeliverConversionDataFail(text);
    }
    return {};
}

engine::Status ScriptRunner::Do(const ConversionCommand& command) {
    return DeliverConversion(true, command.conversionData);
}

engine::Status ScriptRunner::Do(const ConversionFailCommand& command) {
    return DeliverConversion(false, command.error);
}

engine::Status ScriptRunner::Do(const AdReadyCommand& command) {
    if (engine::Status recording = RecordingOnly(kInGameAdvert); !recording) {
        return recording;
    }
    adReady_ = command.ready;
    ApplyDeviceSettings();
    return {};
}

engine::Status ScriptRunner::Do(const AdResultCommand& command) {
    if (engine::Status recording = RecordingOnly(kInGameAdvert); !recording) {
        return recording;
    }
    adResult_ = command.result;
    ApplyDeviceSettings();
    return {};
}

// ---- Levels and inspection ----

engine::Status ScriptRunner::Do(const SolveCommand&) {
    // The solution runs through Execute, which can lead back here; without this flag a solution
    // that contains solve could call itself without end.
    if (solving_) {
        return engine::Failure("a level's solution cannot solve");
    }
    const bimbop::GameManager* manager = bimbop::GameManager::instance.Get();
    if (manager == nullptr) {
        return engine::Failure("the scene has no level manager");
    }
    // A replay from the level map plays another level than the one "levelNo" names.
    const int index = manager->Replaying()
                          ? manager->ReplayedLevel()
                          : launch_->Store().GetInt(bimbop::GameManager::LEVEL_KEY);
    // The range is tested before the index is used: with 3 levels, 0 to 2 can pass and 3 fails. An
    // index in range whose entry is empty fails with the same message.
    if (index < 0 || static_cast<std::size_t>(index) >= manager->levels.size() ||
        !manager->levels[static_cast<std::size_t>(index)]) {
        return engine::Failure("the stored level " + std::to_string(index) + " is not one of the " +
                               std::to_string(manager->levels.size()) + " levels");
    }
    // A copy, because playing the solution runs commands that may change the scene, and the
    // messages below still need the path.
    const std::string path = manager->levels[static_cast<std::size_t>(index)]->Path();
    const engine::LevelSolution* solution = launch_->Scene().SolutionFor(path);
    if (solution == nullptr || solution->lines.empty()) {
        return engine::Failure("the level '" + path + "' carries no solution");
    }
    // The whole solution is parsed before its first line runs, so a malformed one plays nothing.
    const ParsedScript lines = ParseScriptLines(solution->lines, solution->file);
    if (!lines) {
        return engine::Failure("the solution of '" + path + "': " + lines.error);
    }
    solving_ = true;
    engine::Status done;
    for (const ScriptLine& line : lines.lines) {
        if (done = Execute(line); !done) {
            break;
        }
    }
    // Cleared before the outcome is looked at, so a failed solution does not block a later solve.
    solving_ = false;
    if (!done) {
        return engine::Failure("the solution of '" + path + "': " + done.error());
    }
    return {};
}

engine::Status ScriptRunner::Do(const DumpCommand&) {
    const auto state = GameStateJson(launch_->World(), launch_->Store());
    if (!state) {
        return engine::Failure("the scene has no level manager");
    }
    transcript_.Write("state", *state);
    return {};
}

engine::Status ScriptRunner::Do(const PrefsCommand&) {
    // The values sit under one member because Write copies members onto the line after the stamp;
    // a stored key called "kind" would otherwise replace the line's own.
    transcript_.Write("prefs", {{"values", engine::StoredValuesJson(launch_->Store())}});
    return {};
}

engine::Status ScriptRunner::Do(const ScreenshotCommand& command) {
    if (!screenshotter_) {
        return engine::Failure(
            "headless play has no renderer; screenshots need the desktop backend");
    }
    // The current launch's world is passed on each call, so the function need not be set again
    // after a restart.
    return screenshotter_(launch_->World(), command.file);
}

}  // namespace app
