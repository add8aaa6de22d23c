/*
 * Feeds short texts to the script parser and checks the typed commands, line numbers and error
 * messages it returns; no game is launched. ParseScript takes one text and splits it into lines,
 * while ParseScriptLines takes a list whose entries are already single lines. Both give a
 * ParsedScript that tests true when it parsed, with the commands in `lines` and the message in
 * `error`. The error cases compare wording, so a reworded parser message has to be changed here
 * too.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/scripted_play/script.h"

namespace app {
namespace {

// The EXPECT checks record a failure but don't stop, so an empty result falls back to a default
// ScriptLine rather than calling front() on an empty vector. Callers then name the command type in
// std::get, which throws if the line was parsed as another command.
ScriptLine ParseOne(const std::string& line) {
    const ParsedScript script = ParseScript(line, "s");
    EXPECT_TRUE(script) << script.error;
    EXPECT_EQ(script.lines.size(), 1u) << line;
    return script.lines.empty() ? ScriptLine{} : script.lines.front();
}

TEST(ScriptParse, ReadsEachCommandsArguments) {
    EXPECT_EQ(std::get<FramesCommand>(ParseOne("frames 12").command).count, 12);
    EXPECT_DOUBLE_EQ(std::get<WaitCommand>(ParseOne("wait 2.5").command).seconds, 2.5);
    EXPECT_EQ(std::get<ClickCommand>(ParseOne("click UI/WinPanel/Next").command).target,
              "UI/WinPanel/Next");
    // Quotes let a target hold a space; without them "Button" would be an unexpected extra word,
    // as in "click A B" below.
    EXPECT_EQ(std::get<ClickCommand>(ParseOne(R"(click "UI/My Button")").command).target,
              "UI/My Button");
    const auto hold = std::get<HoldCommand>(ParseOne("hold Left 1.5").command);
    EXPECT_EQ(hold.target, "Left");
    EXPECT_DOUBLE_EQ(hold.seconds, 1.5);

    // The last argument of drag is either an object's name or an X,Y point. An empty `to.object`
    // tells that the point is the one to use.
    const auto toObject = std::get<DragCommand>(ParseOne("drag Key Lock").command);
    EXPECT_EQ(toObject.target, "Key");
    EXPECT_EQ(toObject.to.object, "Lock");
    const auto toPoint = std::get<DragCommand>(ParseOne("drag Key -1.5,2").command);
    EXPECT_EQ(toPoint.to.object, "");
    EXPECT_FLOAT_EQ(toPoint.to.point.x, -1.5f);
    EXPECT_FLOAT_EQ(toPoint.to.point.y, 2.0f);

    // The text runs to the end of the line: spaces around it are dropped, those inside it stay.
    const auto type = std::get<TypeCommand>(ParseOne("type Field  two words ").command);
    EXPECT_EQ(type.target, "Field");
    EXPECT_EQ(type.text, "two words");
    // Spaces on either side of the commas are accepted.
    const auto accel = std::get<AccelCommand>(ParseOne("accel 0, -1 ,0.5").command);
    EXPECT_FLOAT_EQ(accel.acceleration.y, -1.0f);
    EXPECT_FLOAT_EQ(accel.acceleration.z, 0.5f);

    // A lone "-" stands for an empty text, since an empty word could not be seen between spaces.
    // The error comes last and so may hold several words.
    const auto idfa = std::get<IdfaCommand>(ParseOne("idfa - false no consent given").command);
    EXPECT_EQ(idfa.advertisingId, "");
    EXPECT_FALSE(idfa.trackingEnabled);
    EXPECT_EQ(idfa.error, "no consent given");
    const auto noError = std::get<IdfaCommand>(ParseOne("idfa abc true -").command);
    EXPECT_EQ(noError.advertisingId, "abc");
    EXPECT_TRUE(noError.trackingEnabled);
    EXPECT_EQ(noError.error, "");

    // The attribution text is taken as written, '#' and all.
    EXPECT_EQ(
        std::get<ConversionCommand>(ParseOne(R"(conversion {"c":"#1"})").command).conversionData,
        R"({"c":"#1"})");
    EXPECT_EQ(std::get<ConversionCommand>(ParseOne("conversion").command).conversionData, "");
    EXPECT_EQ(std::get<ConversionFailCommand>(ParseOne("conversion-fail timed out").command).error,
              "timed out");
    EXPECT_FALSE(std::get<AdReadyCommand>(ParseOne("ad unready").command).ready);
    EXPECT_EQ(std::get<AdResultCommand>(ParseOne("ad-result skipped").command).result,
              sdk::ShowResult::Skipped);
    EXPECT_EQ(std::get<ScreenshotCommand>(ParseOne("screenshot a.png").command).file, "a.png");
    for (const char* bare :
         {"shake", "pause", "resume", "quit", "restart", "solve", "dump", "prefs"}) {
        EXPECT_EQ(ParseOne(bare).text, bare);
    }
}

TEST(ScriptParse, TakesTheLimitsThemselves) {
    // The limits are inclusive: exactly 86400 seconds and exactly 10000000 frames pass, while
    // 86400.5 and 10000001 are refused in the table below.
    const ParsedScript script = ParseScript("wait 86400\nhold A 86400\nframes 10000000", "s");
    ASSERT_EQ(script.error, "");
    EXPECT_EQ(std::get<FramesCommand>(script.lines[2].command).count, kMaxScriptFrames);
}

TEST(ScriptParse, SkipsBlankAndCommentLinesAndNumbersTheRest) {
    const ParsedScript script = ParseScript("# start\n\n  frames 1\r\n\t# more\ndump", "play.txt");
    ASSERT_TRUE(script) << script.error;
    ASSERT_EQ(script.lines.size(), 2u);
    EXPECT_EQ(script.lines[0].where, "play.txt:3");
    EXPECT_EQ(script.lines[0].text, "frames 1");
    EXPECT_EQ(script.lines[1].where, "play.txt:5");
}

// `error` need only be a part of the message, so a case can check the wording that matters to it
// and leave out the rest.
struct BadLine {
    const char* line;
    const char* error;
};

TEST(ScriptParse, NamesTheLineAndWhatIsWrong) {
    // The twenty-digit counts don't fit in 64 bits, yet must be reported by the rule they break,
    // above the limit or below 0, and not as something that isn't a number. For accel, 1e300 is a
    // finite double but too large for the float it ends up in.
    const BadLine cases[] = {
        {"clik Start", "s:2: unknown command 'clik'"},
        {"frames", "s:2: frames: expected N, a number of frames"},
        {"frames 2.5", "s:2: frames: expected N, a whole number of frames not below 0, got '2.5'"},
        {"frames -1", "got '-1'"},
        {"wait soon", "s:2: wait: expected SECONDS, a number not below 0, got 'soon'"},
        {"wait -2", "got '-2'"},
        {"wait inf", "got 'inf'"},
        {"wait 1e300", "wait: SECONDS 1e300 is above the limit of 86400 (24 hours of game time)"},
        {"wait 86400.5", "above the limit of 86400"},
        {"hold A 1e15", "hold: SECONDS 1e15 is above the limit"},
        {"frames 10000001", "frames: N 10000001 is above the limit of 10000000 frames"},
        {"frames 99999999999999999999", "is above the limit of 10000000 frames"},
        {"frames -99999999999999999999", "not below 0"},
        {"accel 1e300,0,0", "accel: expected X,Y,Z"},
        {"click", "s:2: click: expected TARGET"},
        {"click A B", "s:2: click: unexpected 'B' at the end of the line"},
        {"click \"A", "a quoted word has no closing quote"},
        {"hold A", "hold: expected SECONDS"},
        {"drag A", "drag: expected TO"},
        {"accel 1,2", "accel: expected X,Y,Z"},
        {"accel 1,2,x", "accel: expected X,Y,Z"},
        {"idfa abc maybe -", "idfa: expected TRACKING, true or false, got 'maybe'"},
        {"idfa abc true", "idfa: expected ERROR (- for an empty text)"},
        {"ad later", "ad: expected ready or unready, got 'later'"},
        {"ad-result won", "ad-result: expected finished, skipped or failed, got 'won'"},
        {"pause now", "pause: unexpected 'now'"},
        {"screenshot", "screenshot: expected FILE"},
    };
    for (const BadLine& bad : cases) {
        const ParsedScript script = ParseScript(std::string("dump\n") + bad.line + "\ndump", "s");
        EXPECT_NE(script.error.find(bad.error), std::string::npos)
            << bad.line << " gave: " << script.error;
    }
}

TEST(ScriptParse, SolutionLinesAreNumberedFromOneAndMayNotHoldLineBreaks) {
    const ParsedScript good = ParseScriptLines({"frames 1", "click A"}, "levels/a.json");
    ASSERT_TRUE(good) << good.error;
    EXPECT_EQ(good.lines[1].where, "levels/a.json:2");
    EXPECT_EQ(ParseScriptLines({"frames 1", "wait x"}, "levels/a.json").error,
              "levels/a.json:2: wait: expected SECONDS, a number not below 0, got 'x'");
    // One entry must be one line, otherwise the number after the colon would no longer point at
    // the entry in the list.
    EXPECT_EQ(ParseScriptLines({"frames 1\ndump"}, "levels/a.json").error,
              "levels/a.json:1: a script line holds a line break");
}

}  // namespace
}  // namespace app
