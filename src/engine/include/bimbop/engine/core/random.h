#pragma once

#include <cstdint>
#include <random>

namespace engine {

/// Seedable pseudo-random integers.
class Random {
  public:
    /// Seeded from the machine's entropy source.
    Random();
    /// Seeded with `seed`: the same seed gives the same sequence on every run.
    explicit Random(std::uint64_t seed) : engine_(seed) {}

    /// Restarts the sequence from `seed`.
    void Seed(std::uint64_t seed) { engine_.seed(seed); }
    /// An integer in [min, max); min itself when the range is empty.
    int Range(int min, int max);

  private:
    std::mt19937_64 engine_;
};

}  // namespace engine
