#pragma once

#include <cstddef>
#include <string>

namespace sdk {

/// A random (version 4) UUID in its 36-character text form. Safe from any thread.
std::string RandomUuid();

/// `count` random decimal digits. Safe from any thread.
std::string RandomDigits(std::size_t count);

}  // namespace sdk
