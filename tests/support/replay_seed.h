#pragma once

#include <charconv>
#include <cstdlib>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>

namespace testing_support {

/// The seed of a randomised test: BIMBOP_TEST_SEED when set, so that a failing run can be
/// replayed, else a fresh one.
inline unsigned ReplaySeed() {
    const char* given = std::getenv("BIMBOP_TEST_SEED");
    if (given == nullptr || *given == '\0') {
        return std::random_device{}();
    }
    const std::string_view text(given);
    unsigned seed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seed);
    if (error != std::errc() || end != text.data() + text.size()) {
        throw std::invalid_argument("BIMBOP_TEST_SEED is not a seed (0 to 4294967295): " +
                                    std::string(text));
    }
    return seed;
}

/// What a failure prints about the seed.
inline std::string SeedTrace(unsigned seed) {
    return "seed " + std::to_string(seed) +
           " (replay with BIMBOP_TEST_SEED=" + std::to_string(seed) + ")";
}

}  // namespace testing_support
