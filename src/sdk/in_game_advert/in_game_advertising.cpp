/*
 * Runs the life of one placement: initialise, load, show, close, load again. Loading is no more
 * than a time stored in readyAt_ and compared with the clock, so nothing has to be updated each
 * frame. CheckReady is the single gate, used by both IsReady and Show. A show builds a canvas with
 * an AdvertOverlay on it, and the overlay's close handler leads back to OnAdvertClosed, which
 * frees the placement. Results go to the caller through the main-thread queue.
 */
#include "sdk/in_game_advert/in_game_advertising.h"

#include <utility>

#include "bimbop/engine/input/input_system.h"
#include "bimbop/engine/log/log.h"
#include "engine/core/main_thread.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/event_system.h"

namespace sdk {

namespace {

constexpr std::string_view kLogPrefix = "advertising SDK: ";
constexpr std::string_view kHostName = "AdvertisingSdk";
constexpr std::string_view kCanvasName = "Advert";

// Posting instead of calling keeps the caller's code from running inside Show, the close handler
// or the destructor. The posted task owns the callback and does not refer to the SDK, so it can
// still run after the SDK is gone. An empty callback posts nothing.
void PostResult(std::function<void(ShowResult)> callback, ShowResult result) {
    if (callback) {
        engine::MainThreadQueue::Instance().Post(
            [callback = std::move(callback), result] { callback(result); });
    }
}

std::string Quoted(std::string_view text) {
    return "'" + std::string(text) + "'";
}

}  // namespace

InGameAdvertising::InGameAdvertising(engine::World& world, AdvertSettings settings)
    : world_(world), settings_(std::move(settings)) {}

InGameAdvertising::~InGameAdvertising() {
    // Detach comes before Destroy because the overlay's close handler captures this object and
    // must not run once it is gone. With the handler forgotten, the pending callback has to be
    // answered here. The world is touched only if the overlay still exists.
    if (AdvertOverlay* overlay = overlay_.Get()) {
        overlay->Detach();
        world_.Destroy(&overlay->Object());
    }
    if (showing_) {
        PostResult(std::move(pendingCallback_), ShowResult::Failed);
    }
}

void InGameAdvertising::Initialize(std::string_view gameId) {
    if (initialised_) {
        engine::Log::Warning(std::string(kLogPrefix) + "Initialize(" + Quoted(gameId) +
                             ") ignored: already initialised for game " + Quoted(gameId_));
        return;
    }
    // This return leaves initialised_ false, so a later call with a proper id still works.
    if (gameId.empty()) {
        engine::Log::Error(std::string(kLogPrefix) +
                           "Initialize was given an empty game id; no advert will be ready");
        return;
    }
    gameId_ = gameId;
    initialised_ = true;
    StartLoading();
    engine::Log::Info(std::string(kLogPrefix) + "initialised for game " + Quoted(gameId_) +
                      ", adverts " + std::string(AdvertModeName(settings_.mode)));
}

bool InGameAdvertising::IsReady(std::string_view placementId) const {
    return CheckReady(placementId).ok();
}

// The first check that fails gives the reason. Fail mode is not tested, so such a placement counts
// as ready and Show deals with it.
engine::Status InGameAdvertising::CheckReady(std::string_view placementId) const {
    if (!initialised_) {
        return engine::Failure("the SDK is not initialised");
    }
    if (placementId != settings_.placementId) {
        return engine::Failure("no such placement (this SDK serves " +
                               Quoted(settings_.placementId) + ")");
    }
    if (settings_.mode == AdvertMode::Off) {
        return engine::Failure("adverts are off");
    }
    if (showing_) {
        return engine::Failure("an advert is already on the screen");
    }
    // The end of the load is included: loading for 1 second from 12.0 makes the placement ready at
    // 13.0 exactly.
    if (Now() < readyAt_) {
        return engine::Failure("the placement is still loading");
    }
    return {};
}

void InGameAdvertising::Show(std::string_view placementId, ShowOptions options) {
    if (const engine::Status ready = CheckReady(placementId); !ready) {
        engine::Log::Warning(std::string(kLogPrefix) + "cannot show " + Quoted(placementId) + ": " +
                             ready.error() + "; the show failed");
        PostResult(std::move(options.resultCallback), ShowResult::Failed);
        return;
    }
    if (settings_.mode == AdvertMode::Fail) {
        engine::Log::Warning(std::string(kLogPrefix) + "the advert of " + Quoted(placementId) +
                             " failed to play (adverts are set to fail)");
        StartLoading();
        PostResult(std::move(options.resultCallback), ShowResult::Failed);
        return;
    }

    engine::SceneObject& host = Host();
    // The host is reused between shows, and other roots may have been added since the last one, so
    // it is moved behind them each time.
    host.GetTransform().SetAsLastSibling();
    engine::SceneObject* canvas = world_.CreateObject(std::string(kCanvasName), &host);
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::CanvasScaler>();
    // An event system is added only where there is input to serve and no other one is current. It
    // sits on the advert's canvas, so it goes away with it.
    if (world_.FindSystem<engine::InputSystem>() != nullptr &&
        engine::EventSystem::Current(world_) == nullptr) {
        canvas->AddComponent<engine::EventSystem>();
    }
    // Set before the overlay is created, so its close handler finds the state and the callback in
    // place whenever it runs.
    showing_ = true;
    pendingCallback_ = std::move(options.resultCallback);
    overlay_ = engine::MakeHandle(canvas->AddComponent<AdvertOverlay>(
        settings_.countdownSeconds, [this](ShowResult result) { OnAdvertClosed(result); }));
    engine::Log::Info(std::string(kLogPrefix) + "showing " + Quoted(placementId));
}

engine::SceneObject& InGameAdvertising::Host() {
    engine::SceneObject* host = host_.Get();
    // An object waiting to be destroyed may still be reached through the handle, and an advert put
    // under it would be destroyed too, so a new host is made.
    if (host == nullptr || host->IsDestroyPending()) {
        host = world_.CreateObject(std::string(kHostName));
        world_.KeepAcrossLoads(host);
        host_ = host->GetHandle();
    }
    return *host;
}

// The new load starts before the caller hears the result, so a Show made from the callback fails
// unless loadSeconds has passed by then. The exchange leaves pendingCallback_ empty, so one show
// cannot be answered twice.
void InGameAdvertising::OnAdvertClosed(ShowResult result) {
    showing_ = false;
    overlay_.Reset();
    StartLoading();
    engine::Log::Info(std::string(kLogPrefix) + "advert closed: " + ShowResultName(result));
    PostResult(std::exchange(pendingCallback_, nullptr), result);
}

}  // namespace sdk
