#include "app/scripted_play/headless_launch.h"

#include "app/scripted_play/scene_components.h"
#include "bimbop/engine/platform/device.h"
#include "engine/core/main_thread.h"
#include "game/language_choice.h"
#include "puzzles/utility.h"

namespace app {

namespace {

constexpr int kDrainRounds = 16;

/// The touch reader's remembered values belong to the process; a new launch starts clean.
void ForgetTouchReadings() {
    bimbop::Utility::vector2D_getPositonVector2 = {};
    bimbop::Utility::status = false;
    bimbop::Utility::touchPhase = engine::TouchPhase::Began;
}

/// Posted work may hold on to a world's objects, so it runs while they still exist, and none
/// is left for the next launch; work that posts more is followed a few rounds.
void RunPostedWork() {
    engine::MainThreadQueue& posted = engine::MainThreadQueue::Instance();
    for (int round = 0; round < kDrainRounds && posted.Pending() > 0; ++round) {
        posted.Drain();
    }
}

}  // namespace

HeadlessLaunch::HeadlessLaunch(const LaunchSettings& settings, Transcript& transcript)
    : settings_(settings),
      transcript_(transcript),
      clock_(settings.start),
      store_(engine::StoredSettings::Open(settings.dataDir, settings.storeSync,
                                          engine::WhenUnwritable::KeepInMemory)),
      runtime_(clock_),
      frames_(runtime_.GetWorld(), clock_, settings.framesPerSecond) {
    runtime_.GetWorld().SetStore(store_.get());
    engine::Device().deviceUniqueIdentifier = engine::MakeDeviceIdentifier(settings.dataDir);
    if (settings.services == ServicesMode::Real) {
        services_ = std::make_unique<LaunchServices>(
            ServiceBackends::Real(settings.dataDir, settings.servicesConfig, clock_,
                                  runtime_.GetWorld(), settings.adverts),
            transcript_);
    } else {
        services_ = std::make_unique<LaunchServices>(ServiceBackends::Recording(), transcript_);
        sdk::RecordingAdvertisingIdRequest& advertisingId = services_->Recording()->advertisingId;
        if (settings.manualIdfa) {
            advertisingId.AnswerLater();
        } else {
            advertisingId.CannotRequest();
        }
    }
    ForgetTouchReadings();
    // Last: when a step above throws, the destructor does not run and the world is gone, so
    // the transcript must not be following it yet. Lines written until here are at frame 0.
    transcript_.Follow(&runtime_.GetWorld());
}

HeadlessLaunch::~HeadlessLaunch() {
    RunPostedWork();
    runtime_.GetWorld().Clear();
    // Destroying the objects posts work too: an advert removed from the screen fails its show.
    RunPostedWork();
    transcript_.Follow(nullptr);
}

engine::Status HeadlessLaunch::Start() {
    RegisterSceneComponents(services_->Game());
    bimbop::StartInChosenLanguage(*store_, settings_.language);
    runtime_.GetWorld().LoadScene([this](engine::World& world) {
        scene_ = engine::SceneLoader::Load(world, settings_.scene);
    });
    if (!scene_) {
        return engine::Failure(scene_.error);
    }
    return {};
}

}  // namespace app
