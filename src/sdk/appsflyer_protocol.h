#pragma once

#include <string>

#include "bimbop/sdk/upload_protocol.h"

namespace sdk {

/// The attribution service's server-to-server in-app events: one event per request,
/// `POST <base>/inappevent/<app id>` with the header "authentication: <dev key>" and the
/// stored event as the body, sent again byte for byte when it has to be retried. A 400 answer
/// names the event invalid as the product-analytics answer does (position 0 in a member
/// starting with "events_with_"); one that names none keeps it.
class AppsFlyerProtocol : public UploadProtocol {
  public:
    static constexpr std::string_view kService = "appsflyer";

    AppsFlyerProtocol(std::string baseUrl, std::string appId, std::string devKey);

    std::string_view Service() const override { return kService; }
    std::size_t MaxEventsPerRequest() const override { return 1; }
    std::size_t MaxRequestBytes() const override { return 1024 * 1024; }
    std::size_t EnvelopeBytes(std::size_t /*eventCount*/) const override { return 0; }
    HttpRequest Request(const std::vector<OutboxEvent>& events) const override;
    std::vector<std::size_t> InvalidEvents(const HttpResponse& response,
                                           std::size_t eventCount) const override;
    std::vector<std::string> Secrets() const override { return {devKey_}; }

  private:
    std::string url_;
    std::string devKey_;
};

}  // namespace sdk
