#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

#include "bimbop/engine/store/lock_file.h"
#include "bimbop/engine/time/clock.h"
#include "bimbop/sdk/advertising_id.h"
#include "bimbop/sdk/local_facebook.h"
#include "bimbop/sdk/outbox.h"
#include "bimbop/sdk/outbox_amplitude.h"
#include "bimbop/sdk/outbox_appsflyer.h"
#include "bimbop/sdk/services.h"
#include "bimbop/sdk/services_config.h"

namespace sdk {

/// The working client of each outside service on one data directory, for play: events go to
/// the outbox there and are uploaded where configured. Only the first process to open a data
/// directory uploads from it (it holds "outbox.lock"); others only record. An outbox kept in
/// memory is this process's alone, and uploads without the lock. Not movable: the
/// bundle returned by View refers to its members.
class RealServices {
  public:
    /// The lock file in the data directory held by the process that uploads.
    static constexpr std::string_view kUploadLockName = "outbox.lock";

    /// Use MakeRealServices.
    RealServices(std::unique_ptr<Outbox> outbox, std::unique_ptr<engine::LockFile> uploadLock,
                 const engine::Clock& clock, const ServicesConfig& config,
                 const AttributionSource& attribution);
    /// Shuts down (see Shutdown).
    ~RealServices();
    RealServices(const RealServices&) = delete;
    RealServices& operator=(const RealServices&) = delete;

    /// What the analytics module is made with.
    Services View() { return {amplitude_, appsFlyer_, facebook_, advertisingId_}; }
    /// At quit: uploads for at most 2 s and stops every background thread; what is left stays
    /// in the outbox for the next launch. Idempotent; the clients still record afterwards.
    void Shutdown();

    /// The outbox every client writes to.
    Outbox& GetOutbox() { return *outbox_; }
    /// The product-analytics client.
    OutboxAmplitude& Amplitude() { return amplitude_; }
    /// The attribution client.
    OutboxAppsFlyer& AppsFlyer() { return appsFlyer_; }
    /// The social SDK.
    LocalFacebookSdk& Facebook() { return facebook_; }
    /// Whether this process may upload from the outbox.
    bool MayUpload() const { return mayUpload_; }

  private:
    std::unique_ptr<Outbox> outbox_;
    std::unique_ptr<engine::LockFile> uploadLock_;
    bool mayUpload_;
    OutboxAmplitude amplitude_;
    OutboxAppsFlyer appsFlyer_;
    LocalFacebookSdk facebook_;
    DesktopAdvertisingIdRequest advertisingId_;
};

/// Opens the outbox in dataDir and makes the working clients, with the device facts of
/// engine::Device() (set its identifier first). The clock must outlive the services. Throws
/// std::runtime_error naming what failed: the attribution source that cannot be read, or the
/// upload lock that cannot be opened (an outbox that cannot be opened is kept in memory).
std::unique_ptr<RealServices> MakeRealServices(const std::filesystem::path& dataDir,
                                               const ServicesConfig& config,
                                               const engine::Clock& clock);

}  // namespace sdk
