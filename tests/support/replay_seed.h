#pragma once

#include <cstdlib>
#include <random>
#include <stdexcept>
#include <string>

namespace testing_support {

/// The seed of a randomised test: BIMBOP_TEST_SEED when set, so that a failing run can be
/// replayed, else a fresh one.
inline unsigned ReplaySeed() {
    const char* given = std::getenv("BIMBOP_TEST_SEED");
    if (given == nullptr || *given == '\0') {
        return std::random_device{}();
    }
    std::size_t used = 0;
    const unsigned long seed = std::stoul(given, &used);
    if (given[used] != '\0') {
        throw std::invalid_argument(std::string("BIMBOP_TEST_SEED is not a number: ") + given);
    }
    return static_cast<unsigned>(seed);
}

/// What a failure prints about the seed.
inline std::string SeedTrace(unsigned seed) {
    return "seed " + std::to_string(seed) +
           " (replay with BIMBOP_TEST_SEED=" + std::to_string(seed) + ")";
}

}  // namespace testing_support
