#pragma once

#include <cstdint>
#include <string>

#include "bimbop/sdk/properties.h"

namespace sdk {

/// The product-analytics client: events with user properties, revenue and upload. Calls come
/// from the main thread; the client checks nothing back to its caller.
class AmplitudeClient {
  public:
    virtual ~AmplitudeClient() = default;

    /// Turns the client's own log output on or off.
    virtual void setLogging(bool enabled) = 0;
    /// Starts the client for the project with that key.
    virtual void init(const std::string& apiKey) = 0;
    /// Sets the user identifier of later events.
    virtual void setUserId(const std::string& userId) = 0;
    /// Suppresses the automatically collected fields whose switch is true ("disableCity", ...).
    virtual void setTrackingOptions(const FlagProperties& options) = 0;
    /// Removes every user property of the user.
    virtual void clearUserProperties() = 0;
    /// Sets these as the user's properties.
    virtual void setUserProperties(const Properties& properties) = 0;
    /// Records the event with the user properties then in force; `eventProperties` may be null.
    virtual void logEvent(const std::string& eventName, const Properties* eventProperties) = 0;
    /// The same with the event's own insert_id, which stays the same however often the event
    /// is handed over, so that a second delivery can be recognised.
    virtual void logEvent(const std::string& eventName, const Properties* eventProperties,
                          const std::string& insertId) = 0;
    /// Sends the events queued so far.
    virtual void uploadEvents() = 0;
    /// Records a revenue event.
    virtual void logRevenue(const std::string& productId, std::int32_t quantity, double price) = 0;
};

/// The client library's entry point.
class AmplitudeLibrary {
  public:
    virtual ~AmplitudeLibrary() = default;
    /// The library's default client instance; the same one on every call.
    virtual AmplitudeClient& getInstance() = 0;
};

}  // namespace sdk
