#include "sdk/endpoint_url.h"

namespace sdk {

std::string TrimTrailingSlashes(std::string_view url) {
    // Text made only of slashes ends up empty.
    while (!url.empty() && url.back() == '/') {
        url.remove_suffix(1);
    }
    return std::string(url);
}

}  // namespace sdk
