#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace sdk {

/// No answer body is kept past this many bytes: a longer one fails the exchange (no answer).
constexpr std::size_t kMaxAnswerBytes = 1024 * 1024;

/// One HTTP exchange to make.
struct HttpRequest {
    /// "POST" or "GET".
    std::string method = "POST";
    /// Where the request goes. The working transport refuses all but https, and http to a
    /// loopback host.
    std::string url;
    /// Header names and values, sent in this order.
    std::vector<std::pair<std::string, std::string>> headers;
    /// Sent as is with a POST; ignored by a GET.
    std::string body;
    /// The whole exchange, connection included, ends after this long.
    std::chrono::milliseconds timeout{10'000};
};

/// The outcome of one exchange: an answer (`status` > 0) or none (`status` 0 and `error` saying
/// why: no network, refused URL, timed out, cancelled, an answer body too large).
struct HttpResponse {
    /// The HTTP status code of the answer; 0 when none came.
    long status = 0;
    /// The answer's body, at most kMaxAnswerBytes; empty without an answer.
    std::string body;
    /// Why no answer came; empty when one did.
    std::string error;
};

/// Makes HTTP exchanges, one at a time, from one thread; Cancel may come from any thread.
class HttpTransport {
  public:
    virtual ~HttpTransport() = default;
    /// Blocks until the answer, the time-out or a cancel.
    virtual HttpResponse Send(const HttpRequest& request) = 0;
    /// Ends the exchange under way at once and makes every later Send return without trying.
    /// Safe from any thread.
    virtual void Cancel() = 0;
};

/// The platform's working transport. Each build links one definition: libcurl's
/// (CurlTransport) natively, the browser's fetch in the web build.
std::unique_ptr<HttpTransport> MakeHttpTransport();

}  // namespace sdk
