/*
 * Builds the command line, runs what it asks for and turns the outcome into the process's exit
 * code. The Add functions register the commands and share `exitCode`, which is returned when
 * parsing ends without an exception.
 */
#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>
#include <string>

#include "app/command_line/analytics_command.h"
#include "app/command_line/levels_command.h"
#include "app/command_line/prefs_command.h"
#include "app/command_line/script_command.h"
#include "app/desktop/data_directory.h"
#include "app/desktop/offscreen_render.h"
#include "app/desktop/play_command.h"
#include "bimbop/engine/log/log.h"

int main(int argc, char** argv) {
    CLI::App cli{std::string(BIMBOP_PRODUCT_NAME) + " - a brain-teaser puzzle game", "bimbop"};
    cli.set_version_flag("--version", std::string(BIMBOP_PRODUCT_NAME) + " " + BIMBOP_VERSION);
    int exitCode = 0;
    // Set while the command line is read, before any command's callback runs.
    cli.add_flag_callback(
           "--verbose", [] { engine::Log::SetConsoleLevel(engine::LogLevel::Info); },
           "Show every log line on the terminal, not only warnings and errors (the log file and "
           "transcripts always get every line)")
        ->trigger_on_parse();
    // Lets a subcommand hand options it does not know, such as --verbose, up to the main command.
    // Subcommands inherit this setting when created, so it must come before they are added.
    cli.fallthrough();
    app::AddScriptCommand(cli, exitCode, app::desktop::WriteScreenshot);
    app::AddLevelsCommand(cli, exitCode, app::desktop::PaintScreen);
    app::AddPrefsCommand(cli, exitCode);
    app::AddAnalyticsCommand(cli, exitCode, app::desktop::DefaultDataDirectory);
    app::desktop::AddShotCommand(cli, exitCode);
    // Without a subcommand the game plays in a window.
    app::desktop::AddPlayOptions(cli, exitCode);
    cli.require_subcommand(0, 1);
    try {
        // Callbacks run inside parse, so a command's exceptions land here too. Handlers go from
        // derived to base: help and version calls are ParseErrors, and filesystem_error is a
        // std::exception.
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& help) {
        return cli.exit(help);
    } catch (const CLI::CallForVersion& version) {
        return cli.exit(version);
    } catch (const CLI::ParseError& error) {
        // Prints the message; its own code is dropped, so usage errors give 2 and failures while
        // running give 1.
        cli.exit(error);
        return 2;
    } catch (const std::filesystem::filesystem_error& error) {
        // The library's own text reads "filesystem error: status: …"; say which path and why.
        std::cerr << "bimbop: cannot use " << error.path1().string() << ": "
                  << error.code().message() << "; check the path and its permissions\n";
        return 1;
    } catch (const std::exception& error) {
        std::cerr << "bimbop: " << error.what() << '\n';
        return 1;
    }
    return exitCode;
}
