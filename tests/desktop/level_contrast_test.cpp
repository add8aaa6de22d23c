#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/desktop/offscreen_render.h"
#include "app/level_checker/level_checker.h"
#include "app/level_checker/level_contrast.h"
#include "bimbop/engine/platform/resources.h"
#include "support/temp_dir.h"

namespace app::desktop {
namespace {

TEST(ContrastRatio, IsTheRatioOfTheLuminancesPlusAFlareAndKnowsTheExtremes) {
    EXPECT_NEAR(ContrastRatio(RelativeLuminance(1, 1, 1), RelativeLuminance(0, 0, 0)), 21, 1e-6);
    EXPECT_NEAR(ContrastRatio(RelativeLuminance(0, 0, 0), RelativeLuminance(1, 1, 1)), 21, 1e-6);
    // White on the answers' blue, and white on the bright green the "+" once had.
    EXPECT_NEAR(ContrastRatio(1, RelativeLuminance(0x0B / 255.0f, 0x6F / 255.0f, 0x91 / 255.0f)),
                5.7, 0.05);
    EXPECT_NEAR(ContrastRatio(1, RelativeLuminance(0x06 / 255.0f, 0xD6 / 255.0f, 0xA0 / 255.0f)),
                1.9, 0.05);
}

// The colours as drawn: a caption on a button is measured against the button's pixels, and the
// button against what lies behind it, so a pale button fails its white sign and itself, and
// the shipped one (and the Hint button over the level) passes.
TEST(LevelContrast, ATextOrAControlFailsAgainstThePixelsDrawnBehindIt) {
    const engine::testing::TempDir scenes;
    const std::filesystem::path shipped = engine::Resources::AssetsRoot() / "scenes";
    std::filesystem::copy(shipped, scenes.Path(), std::filesystem::copy_options::recursive);
    const std::filesystem::path file = scenes.Path() / "levels" / "level02.json";
    const LevelCheckReport before = CheckLevels(scenes.Path() / "main.json", 1, "en", PaintScreen);
    ASSERT_EQ(before.error, "");
    EXPECT_EQ(before.levels.at(0).problems, std::vector<std::string>{});

    nlohmann::json level = nlohmann::json::parse(std::ifstream(file));
    for (nlohmann::json& child : level["children"]) {
        if (child["name"] == "Plus") {
            child["components"][0]["fields"]["color"] = "#06D6A0FF";
        }
    }
    std::ofstream(file) << level.dump();
    const LevelCheckReport after = CheckLevels(scenes.Path() / "main.json", 1, "en", PaintScreen);
    ASSERT_EQ(after.error, "");
    const std::vector<std::string>& problems = after.levels.at(0).problems;
    for (const std::string expected :
         {"'UI/Levels/Level02/Plus/Caption': text '+' in #FFFFFF stands 1.9 : 1 against #06D6A0 "
          "behind it, less than 4.5 : 1",
          "'UI/Levels/Level02/Plus': control in #06D6A0 stands 1.7 : 1 against #FFF4DC behind "
          "it, less than 4.5 : 1"}) {
        EXPECT_NE(std::find(problems.begin(), problems.end(), expected), problems.end())
            << expected << "\n  problems: " << testing::PrintToString(problems);
    }
}

}  // namespace
}  // namespace app::desktop
