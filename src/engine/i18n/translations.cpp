/*
 * Pairs a language code with a std::locale and looks player texts up through that locale. Use
 * replaces both members, while the text lookups read only the locale. The catalogue folder lives
 * apart from the instances, in one root shared by the whole process, and is read when Use is
 * called without a folder. Changing it therefore leaves texts already in use alone until the next
 * Use.
 */
#include "engine/i18n/translations.h"

#include <boost/locale/generator.hpp>
#include <boost/locale/message.hpp>

#include "engine/core/overridable_root.h"
#include "engine/core/runtime_instance.h"
#include "engine/i18n/languages.h"

namespace engine {

namespace {

constexpr const char* kDomain = "bimbop";

// Built on the first call, so its users do not depend on the order in which static objects are
// initialised.
OverridableRoot& Root() {
    static OverridableRoot root("BIMBOP_LOCALE", DefaultCatalogueRoot);
    return root;
}

// A locale whose messages come from the language's catalogue. Boost.Locale reads the .mo
// files itself and needs no system locale of that name; UTF-8 keeps the texts as written.
std::locale CatalogueLocale(std::string_view language, const std::filesystem::path& root) {
    boost::locale::generator generator;
    generator.add_messages_path(root.string());
    generator.add_messages_domain(kDomain);
    return generator(std::string(language) + ".UTF-8");
}

}  // namespace

std::shared_ptr<Translations> Translations::Current() {
    return RuntimeInstance<Translations>::Current();
}

std::shared_ptr<Translations> Translations::Install(std::shared_ptr<Translations> next) {
    return RuntimeInstance<Translations>::Install(std::move(next));
}

std::filesystem::path Translations::CatalogueRoot() {
    return Root().Get();
}

void Translations::SetCatalogueRoot(std::filesystem::path root) {
    Root().Set(std::move(root));
}

Translations::Translations()
    : language_(kSourceLanguage), locale_(CatalogueLocale(kSourceLanguage, {})) {}

Status Translations::Use(std::string_view language, const std::filesystem::path& root) {
    // Tested before either member is assigned, so an unknown code leaves the old language and
    // locale paired.
    if (FindLanguage(language) == nullptr) {
        return Failure("unknown language '" + std::string(language) +
                       "' (languages: " + LanguageCodeList() + ")");
    }
    language_ = language;
    if (language == kSourceLanguage) {
        locale_ = CatalogueLocale(kSourceLanguage, {});
        return {};
    }
    locale_ = CatalogueLocale(language, root);
    // For "de" this is root/de/LC_MESSAGES/bimbop.mo. The file is looked for here because the
    // generator does not report a missing catalogue.
    const std::filesystem::path catalogue =
        root / std::string(language) / "LC_MESSAGES" / (std::string(kDomain) + ".mo");
    // With an error code the test does not throw on a file system error; such a path counts as
    // missing.
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(catalogue, ignored)) {
        return Failure("no catalogue for language '" + std::string(language) + "' at " +
                       catalogue.string() + "; its texts read as English");
    }
    return {};
}

std::string Translations::Text(std::string_view english) const {
    return boost::locale::translate(std::string(english)).str(locale_);
}

// The context is part of the lookup key, so an entry stored without it is not found here.
std::string Translations::Text(std::string_view context, std::string_view english) const {
    return boost::locale::translate(std::string(context), std::string(english)).str(locale_);
}

// The catalogue is searched by `one`; `many` matters only when no entry is found.
std::string Translations::Plural(std::string_view one, std::string_view many, long count) const {
    return boost::locale::translate(std::string(one), std::string(many), count).str(locale_);
}

}  // namespace engine
