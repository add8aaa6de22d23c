#pragma once

#include <functional>
#include <string>

namespace sdk {

/// The platform's request for the advertising identifier.
class AdvertisingIdRequest {
  public:
    /// The answer: the identifier (possibly empty), whether tracking is enabled, an error text
    /// (empty when none). Delivered on the main thread.
    using Callback = std::function<void(const std::string& advertisingId, bool trackingEnabled,
                                        const std::string& error)>;

    virtual ~AdvertisingIdRequest() = default;
    /// Starts the request; the callback is called exactly once, possibly inside this call.
    /// Returns false, without ever calling it, when the platform cannot make the request.
    virtual bool RequestAdvertisingIdentifier(Callback callback) = 0;
};

/// The desktop platform, which has no advertising identifier: the request cannot be made.
class DesktopAdvertisingIdRequest : public AdvertisingIdRequest {
  public:
    bool RequestAdvertisingIdentifier(Callback /*callback*/) override { return false; }
};

}  // namespace sdk
