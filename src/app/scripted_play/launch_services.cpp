/*
 * Creates the clients of a launch and puts the transcript-writing clients in front of them. A
 * ServiceBackends comes filled by one of its two factories; the Inner functions pick the filled
 * kind, and the constructor ties each transcript client to it. With the working clients, AppsFlyer
 * answers also flow back through an observer, which the destructor removes after shutdown.
 */
#include "app/scripted_play/launch_services.h"

#include <utility>

namespace app {

std::string_view ServicesModeName(ServicesMode mode) {
    return mode == ServicesMode::Real ? "real" : "recording";
}

std::optional<ServicesMode> ServicesModeFromName(std::string_view name) {
    // Comparing with ServicesModeName keeps both directions in step, but a new mode must be added
    // to this list too. The match is exact: "Real" gives nullopt.
    for (const ServicesMode mode : {ServicesMode::Recording, ServicesMode::Real}) {
        if (name == ServicesModeName(mode)) {
            return mode;
        }
    }
    return std::nullopt;
}

ServiceBackends ServiceBackends::Recording() {
    ServiceBackends backends;
    backends.recording = std::make_unique<sdk::RecordingServices>();
    backends.recordingAdvertising = std::make_unique<sdk::RecordingAdvertising>();
    return backends;
}

ServiceBackends ServiceBackends::Real(const std::filesystem::path& dataDir,
                                      const sdk::ServicesConfig& config, const engine::Clock& clock,
                                      engine::World& world, const sdk::AdvertSettings& adverts) {
    ServiceBackends backends;
    backends.real = sdk::MakeRealServices(dataDir, config, clock);
    backends.inGameAdvertising = std::make_unique<sdk::InGameAdvertising>(world, adverts);
    return backends;
}

sdk::AmplitudeClient& LaunchServices::InnerAmplitude(ServiceBackends& backends) {
    if (backends.real) {
        return backends.real->Amplitude();
    }
    // Reached when `real` is null; the recording pointer is then used untested, so the backends
    // must come from a factory.
    return backends.recording->amplitude;
}

sdk::Services LaunchServices::Inner(ServiceBackends& backends) {
    return backends.real ? backends.real->View() : backends.recording->View();
}

sdk::AdvertisingSdk& LaunchServices::InnerAdvertising(ServiceBackends& backends) {
    if (backends.inGameAdvertising) {
        return *backends.inGameAdvertising;
    }
    return *backends.recordingAdvertising;
}

// The initializers read the member backends_, because the parameter is emptied by the move. That
// needs backends_ to stay declared before the clients.
LaunchServices::LaunchServices(ServiceBackends backends, Transcript& transcript)
    : backends_(std::move(backends)),
      amplitude_(Inner(backends_).amplitude, InnerAmplitude(backends_), transcript),
      appsFlyer_(Inner(backends_).appsFlyer, transcript),
      facebook_(Inner(backends_).facebook, transcript),
      advertisingId_(Inner(backends_).advertisingId, transcript),
      advertising_(InnerAdvertising(backends_), transcript) {
    if (backends_.real) {
        // The working client hands its answers to the listener itself; the transcript hears
        // each one just before.
        backends_.real->AppsFlyer().SetAnswerObserver(
            [this](bool success, const std::string& text) {
                appsFlyer_.WriteAnswer(success, text);
            });
    }
}

LaunchServices::~LaunchServices() {
    if (backends_.real) {
        // The observer stays set during Shutdown, so an answer given meanwhile can still be
        // written. It is cleared afterwards because it captures this object, and appsFlyer_ is
        // destroyed before backends_.
        backends_.real->Shutdown();
        backends_.real->AppsFlyer().SetAnswerObserver(nullptr);
    }
}

}  // namespace app
