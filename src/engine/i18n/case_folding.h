#pragma once

#include <string>
#include <string_view>

namespace engine {

/// The UTF-8 text with Unicode case folding (Boost.Locale's fold_case on ICU), for comparing
/// typed words without regard to case in any language: "Straße" and "STRASSE" fold alike, as do
/// "КОТ" and "кот". Needs no system locale.
std::string FoldCase(std::string_view text);

/// True when the two UTF-8 texts are equal after case folding.
bool EqualIgnoringCase(std::string_view a, std::string_view b);

}  // namespace engine
