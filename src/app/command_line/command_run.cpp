/*
 * Registers commands on a fresh parser, parses the given words and returns the code that the
 * chosen command's callback left.
 */
#include "app/command_line/command_run.h"

#include <CLI/CLI.hpp>

namespace app {

int RunCommandLine(const std::function<void(CLI::App& cli, int& exitCode)>& add,
                   const std::vector<std::string>& arguments) {
    CLI::App cli;
    int exitCode = -1;
    add(cli, exitCode);
    std::vector<const char*> argv;
    argv.reserve(arguments.size());
    // The pointers borrow from `arguments`, which outlives the parse.
    for (const std::string& word : arguments) {
        argv.push_back(word.c_str());
    }
    try {
        cli.parse(static_cast<int>(argv.size()), argv.data());
    } catch (const CLI::ParseError&) {
        return 2;
    }
    return exitCode;
}

}  // namespace app
