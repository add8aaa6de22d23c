/*
 * Builds the --lang option from the list of shipped languages, so the accepted codes follow that
 * list.
 */
#include "app/command_line/language_option.h"

#include <CLI/CLI.hpp>
#include <vector>

#include "engine/i18n/languages.h"

namespace app {

// The option writes through `language` while parsing, so it must still exist then; it stays empty
// when --lang is absent.
CLI::Option* AddLanguageOption(CLI::App& command, std::optional<std::string>& language,
                               bool orAll) {
    std::vector<std::string> codes;
    for (const engine::Language& shipped : engine::Languages()) {
        codes.emplace_back(shipped.code);
    }
    if (orAll) {
        codes.emplace_back("all");
    }
    const std::string what =
        orAll ? "The language to check in (every one with all); default: the system locale's"
              : "The language to play in, over the stored choice and the system locale";
    return command.add_option("--lang", language, what)->check(CLI::IsMember(codes));
}

}  // namespace app
