#pragma once

#include <exception>
#include <string>

namespace engine {

/// The text of a caught failure for a log line: what() of a std::exception, else a phrase
/// that names what was thrown (an empty pointer, or a value that is no std::exception).
std::string ExceptionText(const std::exception_ptr& failure);

}  // namespace engine
