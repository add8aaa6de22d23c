#pragma once

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bimbop/engine/core/headless_loop.h"
#include "bimbop/engine/log/log.h"
#include "bimbop/engine/runtime/engine_runtime.h"
#include "bimbop/engine/time/clock.h"
#include "engine/core/main_thread.h"
#include "engine/ui/text.h"
#include "sdk/in_game_advert/in_game_advertising.h"

namespace sdk::testing {

/// The canvas path of the shown advert.
inline constexpr std::string_view kAdvertPath = "AdvertisingSdk/Advert";

/// A headless engine runtime at 60 frames per second with the in-game advertising SDK over
/// its world; results of Show land in `results`, and the log is captured.
class AdvertHarness {
  public:
    explicit AdvertHarness(AdvertSettings settings = {}) : ads(runtime.GetWorld(), settings) {}

    void Show(std::string_view placement = "rewardedVideo") {
        ads.Show(placement, {[this](ShowResult result) { results.push_back(result); }});
    }

    /// The object at a path under the advert canvas; throws when there is none.
    engine::SceneObject* Part(std::string_view path) {
        const std::string full = std::string(kAdvertPath) + "/" + std::string(path);
        engine::SceneObject* part = runtime.GetWorld().Find(full);
        if (part == nullptr) {
            throw std::runtime_error("no advert object at '" + full + "'");
        }
        return part;
    }
    bool AdvertShown() { return runtime.GetWorld().Find(kAdvertPath) != nullptr; }
    std::string Countdown() { return Part("Countdown")->GetComponent<engine::Text>()->GetText(); }

    /// A finger down and up again over the centre of the object at `path` (from a root).
    void Tap(std::string_view path) {
        const engine::SceneObject* target = runtime.GetWorld().Find(path);
        if (target == nullptr) {
            throw std::runtime_error("nothing to tap at '" + std::string(path) + "'");
        }
        const engine::Vector2 screen =
            runtime.GetInput().MainCamera().WorldToScreen(target->GetTransform().Position().XY());
        runtime.GetInput().GetInput().Press(0, screen);
        loop.RunFrames(1);
        runtime.GetInput().GetInput().Release(0);
        loop.RunFrames(1);
    }
    void TapAdvert(std::string_view path) {
        Tap(std::string(kAdvertPath) + "/" + std::string(path));
    }

    /// Empties the main thread queue when made and again when gone, after the runtime and
    /// the SDK, so that a result posted at the end still finds `results`.
    struct QueueDrain {
        QueueDrain() { engine::MainThreadQueue::Instance().Drain(); }
        ~QueueDrain() { engine::MainThreadQueue::Instance().Drain(); }
    };

    engine::LogCapture log;
    std::vector<ShowResult> results;
    QueueDrain queueDrain;
    engine::ManualClock clock;
    engine::EngineRuntime runtime{clock};
    engine::HeadlessLoop loop{runtime.GetWorld(), clock};
    InGameAdvertising ads;
};

}  // namespace sdk::testing
