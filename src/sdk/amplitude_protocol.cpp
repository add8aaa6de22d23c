#include "sdk/amplitude_protocol.h"

#include <nlohmann/json.hpp>
#include <set>

namespace sdk {

namespace {

void CollectPositions(const nlohmann::json& value, std::size_t eventCount,
                      std::set<std::size_t>& positions) {
    if (value.is_array()) {
        for (const nlohmann::json& item : value) {
            if (item.is_number_unsigned() && item.get<std::size_t>() < eventCount) {
                positions.insert(item.get<std::size_t>());
            }
        }
    } else if (value.is_object()) {
        for (const auto& [field, items] : value.items()) {
            CollectPositions(items, eventCount, positions);
        }
    }
}

}  // namespace

std::size_t AmplitudeProtocol::EnvelopeBytes(std::size_t eventCount) const {
    const std::size_t commas = eventCount == 0 ? 0 : eventCount - 1;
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
    const nlohmann::json answer = nlohmann::json::parse(response.body, nullptr, false);
    std::set<std::size_t> positions;
    if (answer.is_object()) {
        for (const auto& [member, value] : answer.items()) {
            if (member.starts_with("events_with_")) {
                CollectPositions(value, eventCount, positions);
            }
        }
    }
    return {positions.begin(), positions.end()};
}

}  // namespace sdk
