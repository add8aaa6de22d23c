/*
 * Forwards each lookup to the Translations current at the time of the call, so a string fetched
 * earlier keeps its old language after a switch. Substituted works on any pattern, usually a text
 * already looked up.
 */
#include "engine/i18n/translated.h"

#include <boost/locale/format.hpp>

#include <vector>

#include "engine/i18n/translations.h"

namespace engine {

std::string Translated(std::string_view english) {
    return Translations::Current()->Text(english);
}

std::string TranslatedInContext(std::string_view context, std::string_view english) {
    return Translations::Current()->Text(context, english);
}

std::string TranslatedPlural(std::string_view one, std::string_view many, long count) {
    return Translations::Current()->Plural(one, many, count);
}

std::string Substituted(std::string_view pattern, std::initializer_list<std::string_view> values) {
    // The format keeps references to its arguments until it is written.
    const std::vector<std::string> arguments(values.begin(), values.end());
    boost::locale::format format{std::string(pattern)};
    for (const std::string& argument : arguments) {
        format % argument;
    }
    // The arguments are already strings, and the classic locale keeps the global one out of the
    // result.
    return format.str(std::locale::classic());
}

}  // namespace engine
