// The endpoint check of the web build, over the browser's own URL parser.
#include <string>

#include "sdk/endpoint_url.h"

extern "C" {
// browser_library.js: 0 for https or http to a loopback host, 1 for no URL, 2 for neither https
// nor http, 3 for plain http to a host that is not loopback.
int bimbop_page_url_verdict(const char* url);
}

engine::Status sdk::CheckEndpointUrl(std::string_view url) {
    const std::string text(url);
    switch (bimbop_page_url_verdict(text.c_str())) {
        case 0:
            return {};
        case 1:
            return engine::Failure("'" + text + "' is not a URL");
        case 2:
            return engine::Failure("'" + text + "' is neither https nor http");
        default:
            return engine::Failure("'" + text +
                                   "' is plain http to a host that is not loopback; use https");
    }
}
