#pragma once

#include <algorithm>
#include <cctype>
#include <string_view>

namespace vantrel::analytics {

/// True for text that is empty or only white space, which the module treats as missing.
inline bool IsBlank(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](unsigned char c) { return std::isspace(c) != 0; });
}

}  // namespace vantrel::analytics
