/*
 * Plays the game headless inside this process and writes one picture of it. RenderLevelShot sets
 * the device's screen facts, builds a launch on a temporary directory, seeds its random numbers,
 * starts it, runs frames and hands the world to RenderToPng. StartAtLevel needs a launch that has
 * not started, because the level is stored before the scene loads. Returned failures and thrown
 * standard exceptions alike reach the caller of RenderLevelShot as a failed Status.
 */
#include "app/desktop/level_shot.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <memory>
#include <sstream>

#include "app/desktop/desktop_window.h"
#include "app/desktop/offscreen_render.h"
#include "app/scripted_play/headless_launch.h"
#include "app/scripted_play/temporary_directory.h"
#include "app/scripted_play/transcript.h"
#include "bimbop/engine/core/scene_object.h"
#include "bimbop/engine/platform/device.h"
#include "bimbop/engine/store/stored_settings.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/game_manager.h"
#include "puzzles/text_writter.h"
#include "sdk/recording_advertising.h"

namespace app::desktop {

namespace {

/// The first active, interactable button whose click starts a level, or nullptr.
engine::Button* StartControl(const engine::World& world) {
    engine::Button* found = nullptr;
    world.ForEachObject([&found](engine::SceneObject& object) {
        auto* button = object.GetComponent<engine::Button>();
        // The walk cannot be stopped from inside, so once a button is found the remaining objects
        // are passed over; this is what makes the first match win.
        if (found != nullptr || button == nullptr || !object.ActiveInHierarchy() ||
            !button->Enabled() || !button->Interactable()) {
            return;
        }
        const auto& calls = button->ClickBindings();
        if (std::any_of(calls.begin(), calls.end(), [](const engine::Binding& call) {
                return call.operation == "GameStart";
            })) {
            found = button;
        }
    });
    return found;
}

// Tells whether the picture would stay as it is. A writer that is disabled or has no label counts
// as done, since waiting for it would use up the whole frame limit.
bool Settled(HeadlessLaunch& launch) {
    if (launch.Tweens().Running() > 0) {
        return false;
    }
    bool settled = true;
    launch.World().ForEachObject([&settled](engine::SceneObject& object) {
        if (!settled || !object.ActiveInHierarchy()) {
            return;
        }
        if (const auto* writer = object.GetComponent<bimbop::TextWritter>()) {
            const engine::Text* label = writer->textComp.Get();
            settled = !writer->Enabled() || label == nullptr || label->GetText() == writer->message;
        }
    });
    return settled;
}

// Any fixed number: the same seed gives the same particles in every run.
constexpr std::uint64_t kShotSeed = 20260101;

}  // namespace

int SettleFrames(HeadlessLaunch& launch, int mostFrames) {
    int frames = 0;
    // One frame first: a level's tweens and typing start in its first frame.
    do {
        launch.Frames().RunFrames(1);
        // The limit is tested after the frame, so a limit of 0 still runs one frame. With the
        // default of 300, a level that keeps a tween running returns 300 without an error.
        ++frames;
    } while (frames < mostFrames && !Settled(launch));
    return frames;
}

engine::Status StartAtLevel(HeadlessLaunch& launch, int level) {
    // The store counts from 0: level 3 is stored as 2. The range check has to wait until the scene
    // has loaded, because the list of levels comes from its GameManager.
    launch.Store().SetInt(bimbop::GameManager::LEVEL_KEY, level - 1);
    if (engine::Status started = launch.Start(); !started) {
        return started;
    }
    bimbop::GameManager* manager = bimbop::GameManager::instance.Get();
    if (manager == nullptr) {
        return engine::Failure("the scene has no GameManager to start a level with");
    }
    const auto levelCount = static_cast<int>(manager->levels.size());
    if (level < 1 || level > levelCount) {
        return engine::Failure("level " + std::to_string(level) + ": the scene has levels 1 to " +
                               std::to_string(levelCount));
    }
    // The start control may do more than start the level (hide the title page).
    if (engine::Button* start = StartControl(launch.World())) {
        start->Click();
    } else {
        manager->GameStart();
    }
    return {};
}

engine::Status RenderLevelShot(const ShotOptions& options) {
    try {
        engine::DeviceFacts& device = engine::Device();
        device.screenWidth = options.window.width;
        device.screenHeight = options.window.height;
        device.screenDpi = kFallbackDpi;

        // Declared before the launch and so destroyed after it: the directory exists for as long
        // as the launch may use it.
        const TemporaryDirectory dataDir;
        LaunchSettings settings;
        settings.dataDir = dataDir.Path();
        settings.scene = options.scene;
        settings.language = options.language;
        settings.start = std::chrono::time_point_cast<std::chrono::microseconds>(
            std::chrono::system_clock::now());
        // The clients' calls are of no interest here.
        std::ostringstream discarded;
        Transcript transcript(discarded);
        HeadlessLaunch launch(settings, transcript);
        if (sdk::RecordingAdvertising* adverts = launch.Services().RecordingAdvertising()) {
            adverts->SetReady(bimbop::GameManager::HINT_PLACEMENT, true);
        }
        // Seeded before the start, so that random numbers drawn while the scene loads repeat as
        // well.
        launch.World().GetRandom().Seed(kShotSeed);
        if (const engine::Status started =
                options.titlePage ? launch.Start() : StartAtLevel(launch, options.level);
            !started) {
            return engine::Failure(options.scene.string() + ": " + started.error());
        }
        // A given count is used as it is, even 0, which pictures the game just as the start left
        // it.
        if (options.frames) {
            launch.Frames().RunFrames(*options.frames);
        } else {
            SettleFrames(launch);
        }
        RenderToPng(launch.World(), options.file);
        return {};
    } catch (const std::exception& error) {
        return engine::Failure(error.what());
    }
}

}  // namespace app::desktop
