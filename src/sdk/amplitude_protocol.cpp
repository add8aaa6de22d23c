/*
 * Builds the batch upload body by joining events that are already JSON. EnvelopeBytes counts
 * everything but the event bodies, so adding their sizes gives the exact body length; its literal
 * must stay in step with the pieces Request writes.
 */
#include "sdk/amplitude_protocol.h"

#include <nlohmann/json.hpp>

#include "sdk/invalid_events_answer.h"

namespace sdk {

std::size_t AmplitudeProtocol::EnvelopeBytes(std::size_t eventCount) const {
    // Three events need two commas. Zero is handled apart because the unsigned subtraction would
    // wrap.
    const std::size_t commas = eventCount == 0 ? 0 : eventCount - 1;
    // The key is measured as JSON, with its quotes and any escapes: a key of ab counts as 4 bytes.
    return std::string(R"({"api_key":,"events":[]})").size() +
           nlohmann::json(apiKey_).dump().size() + commas;
}

HttpRequest AmplitudeProtocol::Request(const std::vector<OutboxEvent>& events) const {
    HttpRequest request;
    request.url = url_;
    request.headers = {{"Content-Type", "application/json"}, {"Accept", "*/*"}};
    std::string& body = request.body;
    std::size_t size = EnvelopeBytes(events.size());
    for (const OutboxEvent& event : events) {
        size += event.body.size();
    }
    body.reserve(size);
    // The stored bodies are already the events' JSON; they are joined, not parsed again.
    body += R"({"api_key":)";
    body += nlohmann::json(apiKey_).dump();
    body += R"(,"events":[)";
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (i > 0) {
            body += ',';
        }
        body += events[i].body;
    }
    body += "]}";
    return request;
}

std::vector<std::size_t> AmplitudeProtocol::InvalidEvents(const HttpResponse& response,
                                                          std::size_t eventCount) const {
    return InvalidEventPositions(response.body, eventCount);
}

}  // namespace sdk
