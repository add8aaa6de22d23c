/*
 * Registers `levels check`, which runs the level checker in one language or in each shipped one
 * and prints the outcome. The option values live in shared pointers that the callback holds, since
 * it runs during parsing, after the registering function has returned. One helper prints each
 * report, and its 0 or 1 becomes the exit code or marks that language as failed.
 */
#include "app/command_line/levels_command.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "app/command_line/language_option.h"
#include "app/command_line/main_scene.h"
#include "app/level_checker/level_checker.h"
#include "engine/i18n/languages.h"

namespace app {

namespace {

// `language` heads the lines when several languages are checked.
int Report(const LevelCheckReport& report, const std::string& language = "") {
    const std::string in = language.empty() ? "" : "[" + language + "] ";
    // An error replaces the per-level lines and counts as a failure.
    if (!report.error.empty()) {
        std::cerr << "bimbop levels check: " << in << report.error << '\n';
        return 1;
    }
    int failed = 0;
    for (const LevelCheck& level : report.levels) {
        // The index counts from 0 and the printed number from 1, as --level does.
        std::cout << in << "level " << level.index + 1 << " "
                  << (level.path.empty() ? "(none)" : level.path) << ": "
                  << (level.passed ? "ok" : "FAILED") << '\n';
        for (const std::string& problem : level.problems) {
            std::cout << "  " << problem << '\n';
        }
        failed += level.passed ? 0 : 1;
    }
    std::cout << in << report.levels.size() << " levels, " << report.levels.size() - failed
              << " passed, " << failed << " failed\n";
    return failed == 0 ? 0 : 1;
}

}  // namespace

void AddLevelsCommand(CLI::App& cli, int& exitCode) {
    auto scene = std::make_shared<std::string>(MainScenePath());
    CLI::App* levels = cli.add_subcommand("levels", "Work with the game's levels");
    levels->require_subcommand(1);
    CLI::App* check = levels->add_subcommand(
        "check", "Play every level's solution from a fresh data directory and report each");
    check->add_option("--scene", *scene, "The scene whose levels are checked")
        ->capture_default_str()
        ->check(CLI::ExistingFile);
    // 0 stands for no --level, since the range check lets in only 1 and up.
    auto level = std::make_shared<int>(0);
    check
        ->add_option("--level", *level,
                     "Check this level alone (counted from 1), without the whole-list run")
        ->check(CLI::Range(1, std::numeric_limits<int>::max()));
    auto language = std::make_shared<std::optional<std::string>>();
    AddLanguageOption(*check, *language, true);
    check->callback([scene, level, language, &exitCode] {
        // --level 3 becomes index 2; without the option `only` stays empty.
        const std::optional<int> only =
            *level > 0 ? std::optional<int>(*level - 1) : std::optional<int>();
        // An absent --lang also differs from "all", so it comes through here and hands on an empty
        // language.
        if (*language != "all") {
            exitCode = Report(CheckLevels(*scene, only, *language));
            return;
        }
        std::vector<std::string> failed;
        for (const engine::Language& each : engine::Languages()) {
            const std::string code(each.code);
            // A failing language is noted and the loop goes on, so the later ones are still
            // checked.
            if (Report(CheckLevels(*scene, only, code), code) != 0) {
                failed.push_back(code);
            }
        }
        const std::size_t count = engine::Languages().size();
        std::cout << count << " languages, " << count - failed.size() << " passed, "
                  << failed.size() << " failed";
        for (std::size_t i = 0; i < failed.size(); ++i) {
            std::cout << (i == 0 ? ": " : ", ") << failed[i];
        }
        std::cout << '\n';
        exitCode = failed.empty() ? 0 : 1;
    });
}

}  // namespace app
