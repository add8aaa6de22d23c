#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// The shortest decimal text that reads back as the same double, in std::to_chars' form.
std::string ShortestDecimal(double value);

/// The shortest decimal text that reads back as the same float, in std::to_chars' form.
std::string ShortestDecimal(float value);

/// `text` read in full as a decimal number as std::from_chars reads one (no blanks, no plus
/// sign, no hexadecimal), or nothing when it is not one; infinities and NaN are read as such.
std::optional<double> ParseDecimal(std::string_view text);

}  // namespace engine
