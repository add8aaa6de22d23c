/*
 * Runs CheckLevels over the shipped scenes, which must pass, and over copies with a deliberate
 * mistake, which must be reported in the expected words. The fixture copies the scenes, its
 * setters rewrite single members of a level's JSON, and CheckLevels then reads the copy's
 * main.json. A report has one error text for the whole run and, for each level checked, a path, a
 * verdict and a list of problems. Level indexes passed to the checker count from 0, while file and
 * object names count from 1.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/level_checker/level_checker.h"
#include "app/scripted_play/temporary_directory.h"
#include "app/text/font_metrics.h"
#include "bimbop/engine/platform/resources.h"

namespace app {
namespace {

const std::filesystem::path kScenes = engine::Resources::AssetsRoot() / "scenes";

TEST(LevelChecker, EveryShippedLevelCompletesOnceFromItsSolution) {
    const LevelCheckReport report = CheckLevels(kScenes / "main.json");
    ASSERT_EQ(report.error, "");
    // Keeps the loop below from succeeding over an empty or nearly empty list.
    ASSERT_GE(report.levels.size(), 3u);
    for (const LevelCheck& level : report.levels) {
        EXPECT_TRUE(level.passed) << level.path << ": "
                                  << (level.problems.empty() ? "" : level.problems.front());
    }
}

/// A copy of the shipped scenes whose level files can be changed.
class ChangedLevelsTest : public ::testing::Test {
  protected:
    // Each test gets its own copy, so its changes reach neither the shipped files nor another
    // test. The copy is recursive because the level files lie in a folder below main.json.
    ChangedLevelsTest() {
        std::filesystem::copy(kScenes, scenes.Path(), std::filesystem::copy_options::recursive);
    }
    // A solution is an array with one script line in each element; null takes it out of the file.
    void SetSolution(const std::string& level, const nlohmann::json& solution) {
        SetMember(level, "solution", solution);
    }
    /// Sets (or with null removes) one member of a level file.
    void SetMember(const std::string& level, const std::string& member,
                   const nlohmann::json& value) {
        const std::filesystem::path file = scenes.Path() / "levels" / (level + ".json");
        nlohmann::json definition = nlohmann::json::parse(std::ifstream(file));
        if (value.is_null()) {
            definition.erase(member);
        } else {
            definition[member] = value;
        }
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a check reads it.
        std::ofstream(file) << definition.dump();
    }
    /// Sets one field of the first component of `type` on the level's object at `path`
    /// (names from the level object down, "" for the level itself).
    void SetField(const std::string& level, const std::vector<std::string>& path,
                  const std::string& type, const std::string& field, const nlohmann::json& value) {
        const std::filesystem::path file = scenes.Path() / "levels" / (level + ".json");
        nlohmann::json definition = nlohmann::json::parse(std::ifstream(file));
        nlohmann::json* object = &definition;
        // Goes down one name at a time, keeping a pointer into the parsed document so that the
        // change below lands in it. An empty path leaves the pointer on the level itself.
        for (const std::string& name : path) {
            for (nlohmann::json& child : (*object)["children"]) {
                if (child["name"] == name) {
                    object = &child;
                }
            }
            // When no child matched, the pointer is still on the parent and the names differ. The
            // assertion then returns before the file is written.
            ASSERT_EQ((*object)["name"], name) << level;
        }
        // The transform is a member of the object itself, not an entry in its component list.
        if (type == "transform") {
            (*object)["transform"][field] = value;
        } else {
            // Changes the first match and stops. Without a match the file is written back with its
            // content unchanged, so callers must name a type the object has.
            for (nlohmann::json& component : (*object)["components"]) {
                if (component["type"] == type) {
                    component["fields"][field] = value;
                    break;
                }
            }
        }
        std::ofstream(file) << definition.dump();
    }
    // Checks the whole list and returns a copy of one entry, counted from 0. An index past the end
    // throws from `at`.
    LevelCheck Check(int index) {
        const LevelCheckReport report = CheckLevels(scenes.Path() / "main.json");
        EXPECT_EQ(report.error, "");
        return report.levels.at(static_cast<std::size_t>(index));
    }

    TemporaryDirectory scenes;
};

TEST_F(ChangedLevelsTest, AWrongSolutionFailsItsLevelOnly) {
    // The click itself works but gives a wrong answer, so the script runs to its end and the level
    // is completed 0 times.
    SetSolution("level01", {"click UI/Levels/Level01/Answer7"});
    const LevelCheckReport report = CheckLevels(scenes.Path() / "main.json");
    ASSERT_EQ(report.error, "");
    EXPECT_FALSE(report.levels[0].passed);
    EXPECT_EQ(report.levels[0].path, "UI/Levels/Level01");
    EXPECT_EQ(report.levels[0].problems,
              std::vector<std::string>{"the solution completed the level 0 times, not once"});
    // Just one file was changed, so the next level must still pass.
    EXPECT_TRUE(report.levels[1].passed);
}

TEST_F(ChangedLevelsTest, ASolutionThatFailsToRunNamesItsLine) {
    // The second name is misspelt on purpose: the first click runs and the second finds no object.
    SetSolution("level02", {"click UI/Levels/Level02/Plus", "click UI/Levels/Level02/Plsu"});
    const LevelCheck level = Check(1);
    EXPECT_FALSE(level.passed);
    ASSERT_EQ(level.problems.size(), 2u);
    // A match of rfind at position 0 means the text starts with this prefix. The rest is searched
    // for separately below, which leaves whatever stands between the two parts open.
    EXPECT_EQ(level.problems[1].rfind(
                  "script: levels check:1: solve: the solution of 'UI/Levels/Level02': ", 0),
              0u);
    // The 2 after the file name is the place of the failing line in the solution array, counted
    // from 1.
    EXPECT_NE(level.problems[1].find("levels/level02.json:2: click: no object "
                                     "'UI/Levels/Level02/Plsu' (neither a path nor a name)"),
              std::string::npos);
}

TEST_F(ChangedLevelsTest, ALevelWithoutASolutionFails) {
    SetSolution("level03", nullptr);
    const LevelCheck level = Check(2);
    EXPECT_FALSE(level.passed);
    ASSERT_EQ(level.problems.size(), 2u);
    // The line number here belongs to the checker's own script, whose solve command found nothing
    // to run.
    EXPECT_EQ(level.problems[1],
              "script: levels check:1: solve: the level 'UI/Levels/Level03' carries no solution");
}

TEST_F(ChangedLevelsTest, AWrongMoveMustRunAndMustNotCompleteItsLevel) {
    struct Case {
        nlohmann::json wrongMove;
        std::string problem;
    };
    // The three ways to fail: the right answer given as the wrong move, no wrong move at all, and
    // a click on an object that does not exist.
    const std::vector<Case> cases = {
        {{"click UI/Levels/Level01/Answer12"}, "the wrong move completed the level"},
        {nullptr, "the level carries no wrong move"},
        {{"click UI/Levels/Level01/Answer99"}, "wrong move script: "},
    };
    for (const Case& c : cases) {
        // Each round replaces the same member, so the file needs no restoring in between.
        SetMember("level01", "wrongMove", c.wrongMove);
        const LevelCheck level = Check(0);
        EXPECT_FALSE(level.passed) << c.wrongMove.dump();
        // Exactly one problem, because the level's solution is untouched and still completes it.
        ASSERT_EQ(level.problems.size(), 1u) << c.wrongMove.dump();
        EXPECT_EQ(level.problems[0].rfind(c.problem, 0), 0u) << level.problems[0];
    }
}

// An answer moved under the level label takes a tap there as the level starts.
TEST_F(ChangedLevelsTest, AStrayTapOnTheLabelMustNeitherAnswerNorComplete) {
    struct Case {
        std::string answer;
        std::string problem;
    };
    const std::vector<Case> cases = {
        {"Answer12", "a tap on the level label as it starts completed it"},
        {"Answer7", "a tap on the level label as it starts showed answer feedback"},
    };
    // Read once before any change; each case starts from this copy, so the answer moved in the
    // first case is back in place for the second.
    const std::filesystem::path file = scenes.Path() / "levels" / "level01.json";
    const nlohmann::json shipped = nlohmann::json::parse(std::ifstream(file));
    for (const Case& c : cases) {
        nlohmann::json level = shipped;
        for (nlohmann::json& child : level["children"]) {
            if (child["name"] == c.answer) {
                // Only the position changes. The solution clicks its answer by path, so it still
                // works and the stray tap stays the one problem.
                child["transform"]["position"] = {-150, 840};
            }
        }
        std::ofstream(file) << level.dump();
        // Index 0 checks the first level alone, which makes it the only entry in the report.
        const LevelCheckReport report = CheckLevels(scenes.Path() / "main.json", 0);
        ASSERT_EQ(report.error, "");
        ASSERT_EQ(report.levels.size(), 1u);
        EXPECT_FALSE(report.levels[0].passed) << c.answer;
        EXPECT_EQ(report.levels[0].problems, std::vector<std::string>{c.problem}) << c.answer;
    }
}

TEST(LevelChecker, OneLevelAloneOrAnErrorForALevelThatIsNotThere) {
    const LevelCheckReport one = CheckLevels(kScenes / "main.json", 2);
    ASSERT_EQ(one.levels.size(), 1u);
    EXPECT_EQ(one.levels[0].path, "UI/Levels/Level03");
    EXPECT_TRUE(one.levels[0].passed);
    // The index counts from 0 and the message from 1, so 999 is reported as level 1000. The text
    // after the prefix is left open, so adding levels does not break the test.
    const LevelCheckReport none = CheckLevels(kScenes / "main.json", 999);
    EXPECT_EQ(none.error.rfind("there is no level 1000: the level manager lists ", 0), 0u)
        << none.error;
    EXPECT_TRUE(none.levels.empty());
}

// What the player would see wrong is found before the level is played: a picture that does
// not exist (drawn, switched to by a shake or a drop, or named unsafely), a text too long for
// its box, a clue off the hint card, the card over the question, a revealed object that a
// picture drawn after it keeps hidden.
// Level 3's key on its lock: every drop that looks placed must open the door, a drop beside
// the lock must not, and the key's bounds must keep it on screen and off the question.
TEST_F(ChangedLevelsTest, DropsThatLookPlacedSolveAndBoundsKeepThePieceOnScreen) {
    struct Case {
        std::vector<std::string> path;
        std::string type;
        std::string field;
        nlohmann::json value;
        std::string problem;
    };
    // The lock's collider and the key's xmax are each wrong in both directions. At 120 the
    // collider misses drops that look placed, and at 1000 it takes drops beside the lock. An xmax
    // of 2.5 lets the key leave the screen, and 1.5 holds it back from the pointer.
    const std::vector<Case> cases = {
        {{"Lock"},
         "BoxCollider2D",
         "size",
         {120, 120},
         "a drop of 'UI/Levels/Level03/Key' with its left edge over 'UI/Levels/Level03/Lock' "
         "completed the level 0 times, not once"},
        {{"Lock"},
         "BoxCollider2D",
         "size",
         {1000, 1000},
         "a drop of 'UI/Levels/Level03/Key' beside it (left of 'UI/Levels/Level03/Lock') "
         "completed the level"},
        {{"Key"},
         "DragObject",
         "xmax",
         2.5,
         "'UI/Levels/Level03/Key': its bounds let its picture leave the screen"},
        {{"Key"},
         "DragObject",
         "ymax",
         4,
         "'UI/Levels/Level03/Key': its bounds let its picture cover the question"},
        {{"Key"},
         "DragObject",
         "xmax",
         1.5,
         "'UI/Levels/Level03/Key': its bounds keep the pointer from"},
    };
    // Kept as raw text, so that every case starts from the exact shipped file.
    std::ostringstream read;
    read << std::ifstream(scenes.Path() / "levels" / "level03.json").rdbuf();
    const std::string original = read.str();
    for (const Case& c : cases) {
        // Undoes the previous case; otherwise the changes would add up and a problem could come
        // from an earlier one.
        std::ofstream(scenes.Path() / "levels" / "level03.json") << original;
        SetField("level03", c.path, c.type, c.field, c.value);
        const LevelCheckReport report = CheckLevels(scenes.Path() / "main.json", 2);
        ASSERT_EQ(report.levels.size(), 1u) << report.error;
        const std::vector<std::string>& problems = report.levels[0].problems;
        // One change may cause several problems, so the expected one may stand anywhere in the
        // list.
        EXPECT_TRUE(
            std::any_of(problems.begin(), problems.end(),
                        [&c](const std::string& line) { return line.starts_with(c.problem); }))
            << c.problem << "\nnot among:\n"
            << ::testing::PrintToString(problems);
    }
}

TEST_F(ChangedLevelsTest, ALevelThatWouldLookWrongFails) {
    // The empty path means the level object. This picture is named in the shake component's field
    // and in no Image, so the checker has to look there as well.
    SetField("level05", {}, "ShakeDetect", "wakeup", "bear-gone");
    SetField("level02", {"Question"}, "Text", "text",
             "Count every star you can see on this screen, then press Check to answer, and "
             "count them once more to be sure that not one of them was missed");
    SetField("level03", {"Clue"}, "transform", "position", {0, 200});
    SetField("level04", {"Question"}, "transform", "position", {0, -600});
    // A picture can also be named as the argument of a drop action. This one is a path, which the
    // rule for sprite names refuses.
    SetField("level03", {"Key"}, "DragObject", "onDropped",
             {{{"target", "../Door"},
               {"component", "Image"},
               {"operation", "SetSprite"},
               {"argument", "/etc/door"}}});
    SetField("level01", {"Answer7"}, "Image", "sprite", "no-such-picture");
    // The socket behind the cushion drawn before the sofa, which then hides it when shown.
    nlohmann::json room =
        nlohmann::json::parse(std::ifstream(scenes.Path() / "levels/level37.json"));
    nlohmann::json& things = room["children"];
    const auto named = [&things](const std::string& name) {
        return std::find_if(things.begin(), things.end(),
                            [&name](const nlohmann::json& thing) { return thing["name"] == name; });
    };
    // Copied before the erase, which removes the original and makes iterators into the array
    // invalid. That is also why Sofa is looked up afresh for the insert.
    const nlohmann::json socket = *named("Socket");
    things.erase(named("Socket"));
    // Children are drawn in array order, so a socket placed just before the sofa ends up beneath
    // it.
    things.insert(named("Sofa"), socket);
    SetMember("level37", "children", things);
    // One run covers all the changes, since problems are listed under the level they belong to.
    const LevelCheckReport report = CheckLevels(scenes.Path() / "main.json");
    ASSERT_EQ(report.error, "");
    // Pairs of a level index from 0 and the start of a problem: 36 is Level37. Index 2 stands
    // twice because level 3 got two mistakes, and both must be found.
    const std::vector<std::pair<int, std::string>> expected = {
        {0, "'UI/Levels/Level01/Answer7': sprite 'no-such-picture': neither "},
        {1, "'UI/Levels/Level02/Question': text 'Count every star"},
        {2, "'UI/Levels/Level03/Key': sprite '/etc/door': a sprite name is letters"},
        {2, "'UI/Levels/Level03/Clue': the clue's box lies outside the hint panel 'UI/HintPanel'"},
        {3, "'UI/Levels/Level04/Question': the hint panel 'UI/HintPanel' covers the question"},
        {4, "'UI/Levels/Level05': sprite 'bear-gone': neither "},
        {36,
         "'UI/Levels/Level37/Socket': a move shows it, but 'UI/Levels/Level37/Sofa', drawn "
         "after it and moved by no drag, covers its centre"},
    };
    for (const auto& [index, start] : expected) {
        const LevelCheck& level = report.levels.at(static_cast<std::size_t>(index));
        EXPECT_FALSE(level.passed) << start;
        EXPECT_TRUE(
            std::any_of(level.problems.begin(), level.problems.end(),
                        [&](const std::string& problem) { return problem.starts_with(start); }))
            << start << "\n  first problem: " << (level.problems.empty() ? "" : level.problems[0]);
    }
    // Level 6 was not changed, so the mistakes around it must not spill over.
    EXPECT_TRUE(report.levels.at(5).passed);
}

// The one look every level shares: a picture, the question's colour, the counters' controls,
// labels that stay on their pictures in the language checked, pieces large enough to follow.
TEST_F(ChangedLevelsTest, ALevelOffTheOneLookFails) {
    nlohmann::json first =
        nlohmann::json::parse(std::ifstream(scenes.Path() / "levels/level01.json"));
    nlohmann::json& things = first["children"];
    // Without the owl, the hint card's picture is all that level 1 still draws from the art
    // folder.
    things.erase(std::find_if(things.begin(), things.end(),
                              [](const nlohmann::json& thing) { return thing["name"] == "Owl"; }));
    SetMember("level01", "children", things);
    // The last two digits are the alpha; the message leaves them out and names #000000.
    SetField("level05", {"Question"}, "Text", "color", "#000000FF");
    // A plain hyphen in place of the minus sign: the two look alike but are different characters,
    // and the counter must use the latter.
    SetField("level02", {"Minus", "Caption"}, "Text", "text", "-");
    SetField("level02", {"Plus"}, "Image", "color", "#06D6A0FF");
    SetField("level17", {"Runners", "Second", "Caption"}, "Text", "size", {170, 170});
    SetField("level17", {"Runners", "Second", "Caption"}, "Text", "fontSize", 56);
    // The 540 x 960 window shows reference pixels at half size, so 44 become 22, below the 40 px
    // that a steered piece needs.
    SetField("level33", {"Maze", "Ladybug"}, "Image", "size", {44, 44});
    const LevelCheckReport report = CheckLevels(scenes.Path() / "main.json");
    ASSERT_EQ(report.error, "");
    // The entry for the label '2nd' stops at the bracket, so the details that follow are not
    // compared.
    const std::vector<std::pair<int, std::string>> expected = {
        {0,
         "'UI/Levels/Level01': the level draws no picture from the art folder besides the "
         "hint card"},
        {1, "'UI/Levels/Level02/Minus': the counter's − control shows '-', not '−'"},
        {1,
         "'UI/Levels/Level02/Plus': the counter's + control is drawn in #06D6A0, not in "
         "#0A5A78"},
        {4, "'UI/Levels/Level05/Question': the question is drawn in #000000, not in #3B2F2F"},
        {16, "'UI/Levels/Level17/Runners/Second/Caption': the label '2nd' ("},
        {32,
         "'UI/Levels/Level33/Maze/Ladybug': the steered piece is drawn 22 px across in the "
         "540 x 960 window, less than 40 px"},
    };
    for (const auto& [index, start] : expected) {
        const LevelCheck& level = report.levels.at(static_cast<std::size_t>(index));
        EXPECT_TRUE(
            std::any_of(level.problems.begin(), level.problems.end(),
                        [&](const std::string& problem) { return problem.starts_with(start); }))
            << start << "\n  first problem: " << (level.problems.empty() ? "" : level.problems[0]);
    }
    // The chalkboard's question keeps its chalk: the board declares where writing goes.
    EXPECT_TRUE(report.levels.at(33).passed);
    EXPECT_TRUE(report.levels.at(5).passed);
}

// A text too long for its box is shrunk as the window shrinks it; one that overflows even at
// the smallest size fails, with the sizes tried.
TEST_F(ChangedLevelsTest, ATextFailsOnlyWhenItOverflowsEvenShrunk) {
    // One long word without spaces: wrapping cannot help, so the text has to shrink or fail.
    const std::string word = "Donaudampfschifffahrtsgesellschaft";
    // Measures with the shipped font, so the width in the expected message is worked out here and
    // not written down as a number.
    FontMetrics metrics(engine::Resources::AssetsRoot() / kFontFile);
    struct Case {
        int boxWidth;
        std::vector<std::string> problems;
    };
    // The question is 64 reference pixels, 120 high; at screen height 960 it is 32 px, and the
    // floor is 20 px (60 % of 32, rounded up).
    const Case cases[] = {
        {1000, {}},
        {600,
         {"'UI/Levels/Level02/Question': text '" + word +
          "' does not fit its 300 x 60 px box even at 20 px (60% of 32 px) at screen height 960: "
          "a word is " +
          std::to_string(metrics.LineWidth(word, 20)) + " px wide"}},
    };
    // Box widths halve on screen, 1000 to 500 px and 600 to 300 px. If the word fitted 500 px at
    // full size, the first case would pass without any shrinking and prove nothing.
    ASSERT_GT(metrics.LineWidth(word, 32), 500) << "the word must need shrinking in 1000 wide";
    for (const Case& c : cases) {
        SetField("level02", {"Question"}, "Text", "text", word);
        SetField("level02", {"Question"}, "Text", "size", {c.boxWidth, 120});
        const LevelCheckReport report = CheckLevels(scenes.Path() / "main.json", 1);
        ASSERT_EQ(report.error, "");
        ASSERT_EQ(report.levels.size(), 1u);
        // Compares the whole list, so the first case also shows that a text which fits once shrunk
        // is not reported at all.
        EXPECT_EQ(report.levels[0].problems, c.problems) << c.boxWidth;
        EXPECT_EQ(report.levels[0].passed, c.problems.empty()) << c.boxWidth;
    }
}

}  // namespace
}  // namespace app
