#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "app/scripted_play/transcript.h"
#include "app/scripted_play/transcript_clients.h"
#include "bimbop/engine/core/world.h"
#include "bimbop/engine/time/clock.h"
#include "bimbop/sdk/real_services.h"
#include "bimbop/sdk/recording_services.h"
#include "bimbop/sdk/services_config.h"
#include "game/game_services.h"
#include "sdk/in_game_advert/in_game_advertising.h"
#include "sdk/recording_advertising.h"

namespace app {

/// Which clients a headless launch plays with: the recording stand-ins, which the script
/// drives, or the working clients on the data directory with the in-game advert.
enum class ServicesMode { Recording, Real };

/// "recording" or "real".
std::string_view ServicesModeName(ServicesMode mode);

/// The mode that ServicesModeName gives this name, or nullopt for any other text.
std::optional<ServicesMode> ServicesModeFromName(std::string_view name);

/// The clients a launch's transcript clients forward to: either the recording stand-ins or
/// the working ones; the other kind's members are null.
struct ServiceBackends {
    std::unique_ptr<sdk::RecordingServices> recording;
    std::unique_ptr<sdk::RecordingAdvertising> recordingAdvertising;
    std::unique_ptr<sdk::RealServices> real;
    std::unique_ptr<sdk::InGameAdvertising> inGameAdvertising;

    /// A recording stand-in of each service.
    static ServiceBackends Recording();
    /// The working clients on dataDir (set engine::Device()'s identifier first) and the
    /// in-game advert in the world. The clock and the world must outlive the backends; throws
    /// std::runtime_error as sdk::MakeRealServices does.
    static ServiceBackends Real(const std::filesystem::path& dataDir,
                                const sdk::ServicesConfig& config, const engine::Clock& clock,
                                engine::World& world, const sdk::AdvertSettings& adverts);
};

/// The outside services of one headless launch: the backends behind clients that write every
/// call, and every answer the game hears, to the transcript. Not movable: the views refer to
/// its members.
class LaunchServices {
  public:
    /// The transcript must outlive the services.
    LaunchServices(ServiceBackends backends, Transcript& transcript);
    /// Shuts the working clients down (at most their upload bound) before the transcript
    /// clients go.
    ~LaunchServices();
    LaunchServices(const LaunchServices&) = delete;
    LaunchServices& operator=(const LaunchServices&) = delete;

    /// What the game's components and the analytics module are made with.
    bimbop::GameServices Game() {
        return {{amplitude_, appsFlyer_, facebook_, advertisingId_}, advertising_};
    }

    ServicesMode Mode() const {
        return backends_.real ? ServicesMode::Real : ServicesMode::Recording;
    }
    /// The recording stand-ins; null with the working clients.
    sdk::RecordingServices* Recording() { return backends_.recording.get(); }
    sdk::RecordingAdvertising* RecordingAdvertising() {
        return backends_.recordingAdvertising.get();
    }
    /// The working clients and the in-game advert; null with the recording stand-ins.
    sdk::RealServices* Real() { return backends_.real.get(); }
    sdk::InGameAdvertising* InGameAdvertising() { return backends_.inGameAdvertising.get(); }
    TranscriptAppsFlyer& AppsFlyer() { return appsFlyer_; }

  private:
    /// The forwarded-to amplitude client: both its own library and its client.
    static sdk::AmplitudeClient& InnerAmplitude(ServiceBackends& backends);
    static sdk::Services Inner(ServiceBackends& backends);
    static sdk::AdvertisingSdk& InnerAdvertising(ServiceBackends& backends);

    ServiceBackends backends_;
    TranscriptAmplitude amplitude_;
    TranscriptAppsFlyer appsFlyer_;
    TranscriptFacebook facebook_;
    TranscriptAdvertisingIdRequest advertisingId_;
    TranscriptAdvertising advertising_;
};

}  // namespace app
