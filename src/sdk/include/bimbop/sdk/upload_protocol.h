#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "bimbop/sdk/http_transport.h"
#include "bimbop/sdk/outbox.h"

namespace sdk {

/// How one service's events travel: how many go in one request, how the request is made, and
/// which events a rejecting answer names.
class UploadProtocol {
  public:
    virtual ~UploadProtocol() = default;
    /// The outbox service name whose events this protocol sends.
    virtual std::string_view Service() const = 0;
    /// A request carries at most this many events.
    virtual std::size_t MaxEventsPerRequest() const = 0;
    /// The request body stays under this many bytes.
    virtual std::size_t MaxRequestBytes() const = 0;
    /// Bytes a request adds around its events' bodies.
    virtual std::size_t EnvelopeBytes(std::size_t eventCount) const = 0;
    /// The request carrying these events, oldest first.
    virtual HttpRequest Request(const std::vector<OutboxEvent>& events) const = 0;
    /// For a "400 Bad Request" answer to a request of `eventCount` events: the positions of
    /// the events it names as invalid, each once, in order (empty when it names none).
    virtual std::vector<std::size_t> InvalidEvents(const HttpResponse& response,
                                                   std::size_t eventCount) const = 0;
    /// Secrets the protocol sends (keys); they are blanked out of anything logged.
    virtual std::vector<std::string> Secrets() const = 0;
};

/// `text` with every occurrence of each non-empty secret replaced by "<redacted>".
std::string Redact(std::string text, const std::vector<std::string>& secrets);

}  // namespace sdk
