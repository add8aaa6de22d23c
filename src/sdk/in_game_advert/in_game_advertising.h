#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "bimbop/engine/core/handle.h"
#include "bimbop/engine/core/result.h"
#include "bimbop/engine/core/scene_object.h"
#include "bimbop/engine/core/world.h"
#include "sdk/advertising.h"
#include "sdk/in_game_advert/advert_overlay.h"
#include "sdk/in_game_advert/advert_settings.h"

namespace sdk {

/// The working rewarded-video SDK: a house advert for Bimbop drawn with the engine's UI on a
/// canvas of its own ("AdvertisingSdk/Advert", a root kept across scene loads) above every
/// other canvas. Time is the world's unscaled frame time, so the game's time scale neither
/// speeds nor stops it and headless runs need no waiting. After Initialize the placement
/// loads for `loadSeconds` and is then ready; a show takes it until the advert closes, and it
/// loads again afterwards. Without an event system in the world the advert brings its own.
/// Main thread only; the world must outlive every call, while the SDK may outlive the world.
class InGameAdvertising : public AdvertisingSdk {
  public:
    InGameAdvertising(engine::World& world, AdvertSettings settings = {});
    /// Removes an advert still on the screen; its result callback then gets Failed.
    ~InGameAdvertising() override;
    InGameAdvertising(const InGameAdvertising&) = delete;
    InGameAdvertising& operator=(const InGameAdvertising&) = delete;

    /// An empty game id is an error and leaves the SDK uninitialised; a second call is ignored.
    void Initialize(std::string_view gameId) override;
    bool IsReady(std::string_view placementId) const override;
    /// Puts the advert on the screen when the placement is ready; otherwise, and always in
    /// the failing mode, the callback gets Failed at the next frame and nothing is shown.
    void Show(std::string_view placementId, ShowOptions options) override;

    /// The settings the SDK was made with.
    const AdvertSettings& Settings() const { return settings_; }
    /// The advert on the screen, or nullptr.
    AdvertOverlay* ShownAdvert() const { return overlay_.Get(); }

  private:
    /// Success when the placement can be shown now, else why not.
    engine::Status CheckReady(std::string_view placementId) const;
    double Now() const { return world_.Time().unscaledTime; }
    void StartLoading() { readyAt_ = Now() + settings_.loadSeconds; }
    engine::SceneObject& Host();
    void OnAdvertClosed(ShowResult result);

    engine::World& world_;
    AdvertSettings settings_;
    std::string gameId_;
    bool initialised_ = false;
    bool showing_ = false;
    double readyAt_ = 0;
    engine::Handle<engine::SceneObject> host_;
    engine::Handle<AdvertOverlay> overlay_;
    std::function<void(ShowResult)> pendingCallback_;
};

}  // namespace sdk
