#pragma once

#include <string>

#include "bimbop/sdk/upload_protocol.h"

namespace sdk {

/// The product-analytics service's batch upload: `POST <url>` with the JSON body
/// {"api_key": <key>, "events": [...]}, at most 100 events and under 1 MB per request. A 400
/// answer names invalid events by position in members such as "events_with_invalid_fields"
/// and "events_with_missing_fields" ({"<field>": [positions]}).
class AmplitudeProtocol : public UploadProtocol {
  public:
    static constexpr std::string_view kService = "amplitude";

    AmplitudeProtocol(std::string url, std::string apiKey)
        : url_(std::move(url)), apiKey_(std::move(apiKey)) {}

    std::string_view Service() const override { return kService; }
    std::size_t MaxEventsPerRequest() const override { return 100; }
    std::size_t MaxRequestBytes() const override { return 1024 * 1024; }
    std::size_t EnvelopeBytes(std::size_t eventCount) const override;
    HttpRequest Request(const std::vector<OutboxEvent>& events) const override;
    std::vector<std::size_t> InvalidEvents(const HttpResponse& response,
                                           std::size_t eventCount) const override;
    std::vector<std::string> Secrets() const override { return {apiKey_}; }

  private:
    std::string url_;
    std::string apiKey_;
};

}  // namespace sdk
