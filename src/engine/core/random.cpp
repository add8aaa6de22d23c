/*
 * Draws integers from a randomly seeded engine; Range excludes max and returns min for an empty
 * range.
 */
#include "bimbop/engine/core/random.h"

namespace engine {

Random::Random() : engine_(std::random_device{}()) {}

int Random::Range(int min, int max) {
    if (max <= min) {
        return min;
    }
    std::uniform_int_distribution<int> distribution(min, max - 1);
    return distribution(engine_);
}

}  // namespace engine
