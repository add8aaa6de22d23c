/*
 * Wires the Amplitude, AppsFlyer and Facebook clients to one shared outbox and settles whether
 * this process may upload from it. Going without the upload lock does not stop construction: the
 * two uploading clients are just told that they may not upload.
 */
#include "bimbop/sdk/real_services.h"

#include <stdexcept>
#include <utility>

#include "bimbop/engine/platform/device.h"

namespace sdk {

namespace {

AmplitudeDeviceFacts DeviceFactsNow() {
    const engine::DeviceFacts& device = engine::Device();
    const std::string& system = device.operatingSystem;
    // The system's name up to its first space: "Windows 11" gives "Windows". With no space, find
    // returns npos and substr keeps the whole text.
    return {device.deviceUniqueIdentifier, device.applicationVersion, "Desktop",
            system.substr(0, system.find(' '))};
}

}  // namespace

// mayUpload_ reads the members, since the parameters have been moved from by then; outbox_ and
// uploadLock_ must therefore be declared before it, and outbox_ before the clients that are handed
// it.
RealServices::RealServices(std::unique_ptr<Outbox> outbox,
                           std::unique_ptr<engine::LockFile> uploadLock, const engine::Clock& clock,
                           const ServicesConfig& config, const AttributionSource& attribution)
    : outbox_(std::move(outbox)),
      uploadLock_(std::move(uploadLock)),
      mayUpload_(uploadLock_ != nullptr || outbox_->InMemory()),
      amplitude_(*outbox_, clock, DeviceFactsNow(),
                 {config.amplitudeUrl, config.amplitudeApiKey, mayUpload_, {}}),
      appsFlyer_(*outbox_, clock,
                 {attribution,
                  config.appsFlyerUrl,
                  config.appsFlyerDevKey,
                  config.appsFlyerAppId,
                  mayUpload_,
                  {}}),
      facebook_(outbox_.get()) {}

RealServices::~RealServices() {
    Shutdown();
}

void RealServices::Shutdown() {
    // Both uploads share one bound: each is started on its last stretch before either is
    // waited for.
    amplitude_.BeginShutdown();
    appsFlyer_.BeginShutdown();
    amplitude_.Shutdown();
    appsFlyer_.Shutdown();
}

std::unique_ptr<RealServices> MakeRealServices(const std::filesystem::path& dataDir,
                                               const ServicesConfig& config,
                                               const engine::Clock& clock) {
    const auto attribution = ParseAttributionSource(config.attribution);
    // Checked before the outbox is opened, so a bad setting fails without touching the data
    // directory.
    if (!attribution) {
        throw std::runtime_error("BIMBOP_ATTRIBUTION: " + attribution.error());
    }
    auto outbox = Outbox::Open(dataDir);
    // No other process sees an outbox in memory, and the directory may not take a lock file.
    auto lock = outbox->InMemory()
                    ? nullptr
                    : engine::LockFile::TryAcquire(dataDir / RealServices::kUploadLockName);
    // A null lock alone does not forbid uploading: the constructor also asks InMemory(), where no
    // lock was tried for.
    return std::make_unique<RealServices>(std::move(outbox), std::move(lock), clock, config,
                                          *attribution);
}

}  // namespace sdk
