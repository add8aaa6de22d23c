#pragma once

#include <filesystem>
#include <locale>
#include <memory>
#include <string>
#include <string_view>

#include "bimbop/engine/core/result.h"

namespace engine {

/// The texts players read in the current language, from the GNU gettext catalogues
/// (`<folder>/<language>/LC_MESSAGES/bimbop.mo`, compiled from assets/locale at build time)
/// through Boost.Locale's gettext backend, which needs no locale installed on the system. A
/// text the catalogue lacks, or leaves untranslated, reads as the English it was asked for.
/// Each EngineRuntime launch starts with a fresh one in English. Main thread only.
class Translations {
  public:
    /// The running launch's translations (English while no launch runs).
    static std::shared_ptr<Translations> Current();
    /// Makes `next` current (null: a fresh English one on next use); returns the one replaced.
    static std::shared_ptr<Translations> Install(std::shared_ptr<Translations> next);

    /// Where the compiled catalogues are: the one set with SetCatalogueRoot, else the
    /// BIMBOP_LOCALE environment variable when set, else the build's (DefaultCatalogueRoot).
    static std::filesystem::path CatalogueRoot();
    /// Overrides the catalogue folder for every later Use (tests, other data sets).
    static void SetCatalogueRoot(std::filesystem::path root);

    /// English, with no catalogue.
    Translations();

    /// Switches to a shipped language (see Languages()) with its catalogue from `root`. Fails,
    /// naming the code or the missing catalogue file, when the code is not a shipped language
    /// (nothing changes) or the catalogue is missing (the language is taken and its texts read
    /// as English).
    Status Use(std::string_view language, const std::filesystem::path& root = CatalogueRoot());
    /// The current language's code ("en", "de", "pt_BR", …).
    const std::string& Language() const { return language_; }

    /// The text in the current language.
    std::string Text(std::string_view english) const;
    /// The text of a scene file (`context`, the file's path relative to assets/scenes).
    std::string Text(std::string_view context, std::string_view english) const;
    /// The plural form for `count` that the catalogue's Plural-Forms picks; English chooses
    /// `one` for 1 and `many` otherwise.
    std::string Plural(std::string_view one, std::string_view many, long count) const;

  private:
    std::string language_;
    std::locale locale_;
};

/// The folder the build compiled the catalogues into. Defined apart from the engine library,
/// with the assets folder, so that the installed library carries no path of its build tree.
std::filesystem::path DefaultCatalogueRoot();

}  // namespace engine
