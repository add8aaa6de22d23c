#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/desktop/offscreen_render.h"
#include "app/level_checker/level_checker.h"
#include "bimbop/engine/platform/resources.h"
#include "support/temp_dir.h"

namespace app::desktop {
namespace {

// The wrong move on level 1 (a tap on the 7) also gives a backdrop under the answers a picture,
// a change too large for the badge to step around: the cross then covers what the move
// revealed, and the level fails. The shipped level's cross keeps clear of the 7.
TEST(LevelBadgeCheck, ABadgeOverWhatTheMoveRevealedFailsItsLevel) {
    const engine::testing::TempDir scenes;
    const std::filesystem::path shipped = engine::Resources::AssetsRoot() / "scenes";
    std::filesystem::copy(shipped, scenes.Path(), std::filesystem::copy_options::recursive);
    auto badgeProblems = [&] {
        const LevelCheckReport report =
            CheckLevels(scenes.Path() / "main.json", 0, "en", PaintScreen);
        EXPECT_EQ(report.error, "");
        std::vector<std::string> found;
        for (const std::string& problem : report.levels.at(0).problems) {
            if (problem.find("the badge") != std::string::npos) {
                found.push_back(problem);
            }
        }
        return found;
    };
    EXPECT_EQ(badgeProblems(), std::vector<std::string>{});

    const std::filesystem::path file = scenes.Path() / "levels" / "level01.json";
    nlohmann::json level = nlohmann::json::parse(std::ifstream(file));
    nlohmann::json& children = level["children"];
    for (nlohmann::json& child : children) {
        if (child["name"] == "Answer7") {
            child["components"][1]["fields"]["onClick"].push_back({{"target", "../Banner"},
                                                                   {"component", "Image"},
                                                                   {"operation", "SetSprite"},
                                                                   {"argument", "sky"}});
        }
    }
    // Drawn first, in the page's cream, under the answers: the move gives it a picture.
    children.insert(children.begin(), nlohmann::json::parse(R"({"name": "Banner",
        "transform": {"position": [-320, 0]}, "components": [
          {"type": "Image", "fields": {"size": [1000, 1000], "color": "#FFF4DCFF",
                                       "raycastTarget": false}}]})"));
    std::ofstream(file) << level.dump();
    const std::vector<std::string> problems = badgeProblems();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_TRUE(problems[0].starts_with(
        "after its wrong move the badge 'UI/Cross/Mark' covers 'UI/Levels/Level01/Banner', "
        "which the move revealed, with "))
        << problems[0];
}

}  // namespace
}  // namespace app::desktop
