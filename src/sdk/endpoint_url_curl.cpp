// The URL check over libcurl's URL parser; the web build has the browser's instead.
#include "sdk/endpoint_url.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>

#include <cstring>
#include <memory>

namespace sdk {

namespace {

struct UrlDeleter {
    void operator()(CURLU* handle) const { curl_url_cleanup(handle); }
};
struct TextDeleter {
    void operator()(char* text) const { curl_free(text); }
};

// Gives an empty string when the part is absent or cannot be read, which callers then refuse as an
// unknown scheme or host. The returned string is built before the deleter frees libcurl's copy.
std::string Part(CURLU* handle, CURLUPart part) {
    char* raw = nullptr;
    if (curl_url_get(handle, part, &raw, 0) != CURLUE_OK || raw == nullptr) {
        return {};
    }
    const std::unique_ptr<char, TextDeleter> owned(raw);
    return raw;
}

bool IsLoopbackHost(std::string host) {
    if (host == "localhost") {
        return true;
    }
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1) {
        return (ntohl(v4.s_addr) >> 24) == 127;
    }
    // libcurl gives IPv6 hosts in brackets, which inet_pton does not accept: "[::1]" becomes
    // "::1".
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    }
    in6_addr v6{};
    return inet_pton(AF_INET6, host.c_str(), &v6) == 1 &&
           std::memcmp(&v6, &in6addr_loopback, sizeof v6) == 0;
}

}  // namespace

engine::Status CheckEndpointUrl(std::string_view url) {
    // libcurl needs a terminated string, which a view does not promise.
    const std::string text(url);
    const std::unique_ptr<CURLU, UrlDeleter> handle(curl_url());
    // With no flags set, libcurl does not guess a scheme, so "example.com/x" is refused here.
    if (!handle || curl_url_set(handle.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) {
        return engine::Failure("'" + text + "' is not a URL");
    }
    const std::string scheme = Part(handle.get(), CURLUPART_SCHEME);
    if (scheme == "https") {
        return {};
    }
    if (scheme != "http") {
        return engine::Failure("'" + text + "' is neither https nor http");
    }
    if (!IsLoopbackHost(Part(handle.get(), CURLUPART_HOST))) {
        return engine::Failure("'" + text +
                               "' is plain http to a host that is not loopback; use https");
    }
    return {};
}

}  // namespace sdk
