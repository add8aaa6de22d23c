#pragma once

#include <unistd.h>

#include <cstdlib>
#include <string>

/// Writes one line to stdout for the test that started this helper, exiting with 4 if it
/// cannot. One write per line: a line on a pipe arrives whole or not at all, even when the
/// helper is killed.
inline void Report(const std::string& text) {
    const std::string line = text + "\n";
    if (::write(STDOUT_FILENO, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
        std::exit(4);
    }
}
