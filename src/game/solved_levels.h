#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "bimbop/engine/store/stored_settings.h"

namespace bimbop {

/// Which levels the player has solved, kept in the stored settings under SOLVED_KEY as the
/// 1-based level numbers in rising order, comma-separated ("1,2,5"). Every level before the
/// stored current level counts as solved too, so an install from before the key existed keeps
/// its progress. The store is read at construction and written by Add.
class SolvedLevels {
  public:
    /// The stored-settings key of the solved level numbers.
    static constexpr std::string_view SOLVED_KEY = "levelsSolved";

    /// The solved levels among `levelCount` levels, with `currentIndex` (0-based) the stored
    /// current level. Numbers outside the list, and text that is not a number, are skipped
    /// with a warning naming the key.
    SolvedLevels(const engine::StoredSettings& store, std::size_t levelCount, int currentIndex);

    /// True when the level at the 0-based `index` has been solved.
    bool IsSolved(int index) const;
    /// Marks the level at `index` solved and writes the key (the caller flushes).
    void Add(int index, engine::StoredSettings& store);
    /// The stored text for the solved levels.
    std::string StoredText() const;

  private:
    std::vector<bool> solved_;
};

}  // namespace bimbop
