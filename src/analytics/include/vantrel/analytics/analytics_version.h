#pragma once

#include <string_view>

namespace vantrel::analytics {

/// The analytics module's own version, kept apart from the game's; every user-data record
/// carries it. The installed package's version (cmake/install.cmake) says the same.
inline constexpr std::string_view VERSION = "2.4.13";

}  // namespace vantrel::analytics
