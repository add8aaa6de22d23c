#include "engine/math/decimal_text.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace engine {

// Standard libraries without the floating-point std::to_chars and std::from_chars (the web
// build's) take the printf family instead: the fewest significant digits that read back the
// same, and strtod (the web build runs in the "C" locale only).
#if defined(__cpp_lib_to_chars)

namespace {

template <typename Number>
std::string Shortest(Number value) {
    char digits[32];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    return std::string(digits, end);
}

}  // namespace

std::optional<double> ParseDecimal(std::string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

#else

namespace {

template <typename Number>
std::string Shortest(Number value) {
    char digits[32];
    for (int precision = 1; precision < std::numeric_limits<Number>::max_digits10; ++precision) {
        std::snprintf(digits, sizeof digits, "%.*g", precision, static_cast<double>(value));
        if (static_cast<Number>(std::strtod(digits, nullptr)) == value) {
            return digits;
        }
    }
    std::snprintf(digits, sizeof digits, "%.*g", std::numeric_limits<Number>::max_digits10,
                  static_cast<double>(value));
    return digits;
}

}  // namespace

std::optional<double> ParseDecimal(std::string_view text) {
    if (text.empty() || text.front() == '+' || text.find_first_of(" \t\n\v\f\rxX") != text.npos) {
        return std::nullopt;
    }
    const std::string copy(text);
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size() || errno == ERANGE) {
        return std::nullopt;
    }
    return value;
}

#endif

std::string ShortestDecimal(double value) {
    return Shortest(value);
}

std::string ShortestDecimal(float value) {
    return Shortest(value);
}

}  // namespace engine
