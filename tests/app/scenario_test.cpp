// Plays every scenario script in the scenarios folder and looks for its expected transcript
// lines. A scenario is <name>.script with <name>.expected beside it; the expected file may say
// "@exit N" (the exit code, 0 when not said) and "@idfa manual".

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line/utc_instant.h"
#include "app/scripted_play/play_script.h"
#include "app/scripted_play/temporary_directory.h"
#include "bimbop/engine/platform/resources.h"
#include "transcript_match.h"

namespace app::testing {
namespace {

const std::filesystem::path kScenarios = BIMBOP_SCENARIO_DIR;

std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        // Without the throw, a missing expected file would read as empty text and pass for a
        // scenario with no directives and exit code 0. GoogleTest reports the exception as a
        // failure of that test.
        throw std::runtime_error("cannot read " + file.string());
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> ScenarioNames() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(kScenarios)) {
        if (entry.path().extension() == ".script") {
            names.push_back(entry.path().stem().string());
        }
    }
    // Directory iteration has no set order; sorting keeps the order of the tests the same on each
    // machine.
    std::sort(names.begin(), names.end());
    return names;
}

struct Directives {
    int exitCode = 0;
    bool manualIdfa = false;
};

// Lines that are not directives are skipped here, and a repeated "@exit" overrides the earlier
// one.
Directives ReadDirectives(const std::string& expected) {
    Directives directives;
    std::istringstream lines(expected);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("@exit ", 0) == 0) {
            // The prefix "@exit " is six characters long, so "@exit 1" leaves "1". Text that does
            // not start with a number makes std::stoi throw.
            directives.exitCode = std::stoi(line.substr(6));
        } else if (line == "@idfa manual") {
            // The whole line has to match, so a trailing space or carriage return would leave the
            // directive unseen.
            directives.manualIdfa = true;
        }
    }
    return directives;
}

class ScenarioTest : public ::testing::TestWithParam<std::string> {};

TEST_P(ScenarioTest, TranscriptHoldsTheExpectedLinesInOrder) {
    const std::string script = ReadText(kScenarios / (GetParam() + ".script"));
    const std::string expectedText = ReadText(kScenarios / (GetParam() + ".expected"));
    const Directives directives = ReadDirectives(expectedText);
    const auto expected = ReadExpectedLines(expectedText, GetParam() + ".expected");

    const TemporaryDirectory dataDir;
    LaunchSettings settings;
    settings.dataDir = dataDir.Path();
    settings.scene = engine::Resources::AssetsRoot() / "scenes" / "main.json";
    settings.start = *ParseUtcInstant("2024-10-27T09:30:00Z");
    settings.manualIdfa = directives.manualIdfa;
    std::ostringstream out;
    const int exitCode = PlayScript(script, GetParam() + ".script", settings, out);

    // An expectation rather than an assertion, so that a wrong exit code does not hide the
    // transcript mismatch below.
    EXPECT_EQ(exitCode, directives.exitCode) << out.str();
    const std::string mismatch = MatchInOrder(ReadTranscript(out.str()), expected);
    EXPECT_EQ(mismatch, "") << "transcript:\n" << out.str();
}

// The scenario's file name becomes the test's name. GoogleTest accepts only letters, digits and
// underscores there, so a script file must not have a hyphen or a space in its name.
INSTANTIATE_TEST_SUITE_P(Scenarios, ScenarioTest, ::testing::ValuesIn(ScenarioNames()),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace app::testing
