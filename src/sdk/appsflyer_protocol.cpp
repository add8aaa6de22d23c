/*
 * Builds requests that carry one stored event unchanged as the body and the key in a header. The
 * address is put together once, at construction, and every request reuses it.
 */
#include "sdk/appsflyer_protocol.h"

#include "sdk/endpoint_url.h"
#include "sdk/invalid_events_answer.h"

namespace sdk {

AppsFlyerProtocol::AppsFlyerProtocol(std::string baseUrl, std::string appId, std::string devKey)
    : url_(TrimTrailingSlashes(baseUrl) + "/inappevent/" + appId), devKey_(std::move(devKey)) {}

HttpRequest AppsFlyerProtocol::Request(const std::vector<OutboxEvent>& events) const {
    HttpRequest request;
    request.url = url_;
    request.headers = {{"Content-Type", "application/json"}, {"authentication", devKey_}};
    // Only the first event is sent, which relies on callers keeping to MaxEventsPerRequest. An
    // empty list leaves the body empty.
    if (!events.empty()) {
        request.body = events.front().body;
    }
    return request;
}

std::vector<std::size_t> AppsFlyerProtocol::InvalidEvents(const HttpResponse& response,
                                                          std::size_t eventCount) const {
    return InvalidEventPositions(response.body, eventCount);
}

}  // namespace sdk
