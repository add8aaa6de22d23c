/*
 * Folds through one shared Boost.Locale locale; two texts compare equal when their folded copies
 * match byte for byte.
 */
#include "engine/i18n/case_folding.h"

#include <boost/locale/conversion.hpp>
#include <boost/locale/generator.hpp>

namespace engine {

namespace {

const std::locale& FoldingLocale() {
    // Built once, on the first call, then reused.
    static const std::locale locale = boost::locale::generator()("en_US.UTF-8");
    return locale;
}

}  // namespace

std::string FoldCase(std::string_view text) {
    return boost::locale::fold_case(std::string(text), FoldingLocale());
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    return FoldCase(a) == FoldCase(b);
}

}  // namespace engine
