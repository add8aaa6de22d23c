/*
 * Holds one solved flag per level, merged at construction from the player's position and the saved
 * list. Indexes are 0-based in memory and 1-based in the stored text, so reading subtracts one and
 * writing adds it back. Add rebuilds the whole text from the flags, so entries skipped on loading
 * are dropped from the store then.
 */
#include "game/solved_levels.h"

#include <charconv>

#include "bimbop/engine/log/log.h"

namespace bimbop {

SolvedLevels::SolvedLevels(const engine::StoredSettings& store, std::size_t levelCount,
                           int currentIndex)
    : solved_(levelCount, false) {
    // With `currentIndex` 3 this sets flags 0 to 2; zero or a negative index sets none.
    for (int i = 0; i < currentIndex && static_cast<std::size_t>(i) < levelCount; ++i) {
        solved_[static_cast<std::size_t>(i)] = true;
    }
    const std::string text = store.GetString(SOLVED_KEY, "");
    std::string_view rest = text;
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        const std::string_view item = rest.substr(0, comma);
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        int number = 0;
        const auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), number);
        // The `end` test rejects trailing characters, as in "3x", which from_chars would accept as
        // 3. An empty item, as in "1,,2", fails with an error.
        if (error != std::errc() || end != item.data() + item.size() || number < 1 ||
            static_cast<std::size_t>(number) > levelCount) {
            engine::Log::Warning("stored \"" + std::string(SOLVED_KEY) + "\": '" +
                                 std::string(item) + "' is not a level number from 1 to " +
                                 std::to_string(levelCount) + "; it is skipped");
            continue;
        }
        solved_[static_cast<std::size_t>(number - 1)] = true;
    }
}

bool SolvedLevels::IsSolved(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < solved_.size() &&
           solved_[static_cast<std::size_t>(index)];
}

void SolvedLevels::Add(int index, engine::StoredSettings& store) {
    // An index out of range leaves both the flags and the store untouched.
    if (index < 0 || static_cast<std::size_t>(index) >= solved_.size()) {
        return;
    }
    solved_[static_cast<std::size_t>(index)] = true;
    store.SetString(SOLVED_KEY, StoredText());
}

std::string SolvedLevels::StoredText() const {
    std::string text;
    for (std::size_t i = 0; i < solved_.size(); ++i) {
        if (solved_[i]) {
            if (!text.empty()) {
                text += ',';
            }
            text += std::to_string(i + 1);
        }
    }
    return text;
}

}  // namespace bimbop
