/*
 * Ties the level design guide to the level checker. The fixture keeps the guide's text, the path
 * of the example level and a private copy of the scenes. Each test looks for a level file in the
 * guide, writes it over level 1 in the copy, runs the checker there and compares the outcome with
 * what the guide tells its readers.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/level_checker/level_checker.h"
#include "app/scripted_play/temporary_directory.h"
#include "bimbop/engine/platform/resources.h"

namespace app::testing {
namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// The guide's worked example, checked in the place of level 1 in a copy of the scenes.
class LevelDesignGuideTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::copy(engine::Resources::AssetsRoot() / "scenes", scenes_.Path(),
                 fs::copy_options::recursive);
    }

    LevelCheck CheckInPlaceOfLevel1(const std::string& levelFile) {
        // The temporary stream closes at the end of this statement, so the whole file is on disk
        // before CheckLevels reads it.
        std::ofstream(scenes_.Path() / "levels" / "level01.json", std::ios::trunc) << levelFile;
        const LevelCheckReport report = CheckLevels(scenes_.Path() / "main.json", 0);
        EXPECT_EQ(report.error, "");
        // A report without levels has already failed the expectation or is a surprise; front() on
        // an empty vector would be undefined, so a default LevelCheck stands in.
        return report.levels.empty() ? LevelCheck{} : report.levels.front();
    }

    const fs::path example_ =
        fs::path(BIMBOP_SCENARIO_DIR).parent_path() / "level_design" / "level_example.json";
    const std::string guide_ = ReadText(fs::path(BIMBOP_DOCS_DIR) / "level-design.md");
    TemporaryDirectory scenes_;
};

TEST_F(LevelDesignGuideTest, TheFinishedExamplePassesAndTheGuideShowsItAsItIs) {
    const std::string example = ReadText(example_);
    ASSERT_FALSE(example.empty()) << example_;
    // The example has to end with its own newline, since the closing fence is joined directly to
    // it.
    EXPECT_NE(guide_.find("```json\n" + example + "```\n"), std::string::npos)
        << "docs/level-design.md must show " << example_ << " as it is";
    const LevelCheck check = CheckInPlaceOfLevel1(example);
    EXPECT_TRUE(check.passed);
    EXPECT_EQ(check.problems, std::vector<std::string>{});
}

TEST_F(LevelDesignGuideTest, TheEmptyLevelFailsWithTheLinesTheGuideQuotes) {
    const std::string empty = R"({"name": "Level01", "active": false})";
    EXPECT_NE(guide_.find("```json\n" + empty + "\n```\n"), std::string::npos);
    const LevelCheck check = CheckInPlaceOfLevel1(empty);
    EXPECT_FALSE(check.passed);
    ASSERT_FALSE(check.problems.empty());
    for (const std::string& problem : check.problems) {
        // The two spaces and the newline tie the problem to the end of an indented line, so a
        // problem quoted only in part does not match.
        EXPECT_NE(guide_.find("  " + problem + "\n"), std::string::npos)
            << "the guide's first check output lacks: " << problem;
    }
}

}  // namespace
}  // namespace app::testing
