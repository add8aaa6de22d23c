/*
 * Checks which cues and music the game asks for, by playing the main scene from script lines and
 * reading what its sound has recorded. SoundedPlay holds one launch together with its transcript:
 * Run feeds it lines, and the readers look at the runner's current launch. The cue list grows as
 * the launch goes on, so the tests compare it whole, look at its end or search it for a cue.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "app/scripted_play/script_runner.h"
#include "app/scripted_play/transcript_logging.h"
#include "play_fixture.h"

namespace app::testing {
namespace {

using Cues = std::vector<std::string>;

/// The main scene played by script lines; the log goes to the transcript, which a failed run
/// shows.
class SoundedPlay {
  public:
    // The logging is set up before the launch, so messages from the launch itself reach the
    // transcript. A failed launch is only noted here and reported by the first Run.
    explicit SoundedPlay(const LaunchSettings& settings)
        : transcript_(out_), logging_(transcript_), runner_(settings, transcript_) {
        launched_ = runner_.Launch();
    }

    /// Runs the lines; false, with the transcript in the failure, when one fails.
    ::testing::AssertionResult Run(const std::vector<std::string>& lines) {
        if (!launched_) {
            return ::testing::AssertionFailure() << "the launch failed:\n" << out_.str();
        }
        const ParsedScript script = ParseScriptLines(lines, "test");
        // Nothing is played unless all the lines parse. The failure prints both the parse error
        // and the transcript, as either may hold the reason.
        if (!script || !runner_.Run(script.lines)) {
            return ::testing::AssertionFailure() << script.error << out_.str();
        }
        return ::testing::AssertionSuccess();
    }
    /// The first level's solution and wrong move, as its file gives them.
    const engine::LevelSolution& FirstLevel() { return runner_.Current()->Scene().solutions.at(0); }
    // Reads the object's own switch, not its parents', and needs a path that exists.
    bool Shows(const std::string& path) {
        return runner_.Current()->World().Find(path)->ActiveSelf();
    }
    const Cues& Played() { return runner_.Current()->Sound().Played(); }
    const std::string& Music() { return runner_.Current()->Sound().Music(); }

  private:
    // The order matters: each member uses those above it, and the runner, being last, is destroyed
    // while the logging and transcript still exist.
    std::ostringstream out_;
    Transcript transcript_;
    const TranscriptLogging logging_;
    ScriptRunner runner_;
    bool launched_ = false;
};

bool Has(const Cues& cues, const std::string& cue) {
    return std::find(cues.begin(), cues.end(), cue) != cues.end();
}

// The first level as a player meets it: the start button, a wrong move, the solution, the
// win panel two seconds later and its "Next" button.
TEST(SoundCues, EachMomentOfALevelHasItsCue) {
    const PlaySetup setup;
    SoundedPlay play(setup.settings);
    EXPECT_EQ(play.Music(), "title");
    ASSERT_TRUE(play.Run({"click Start", "frames 1"}));
    EXPECT_EQ(play.Played(), Cues{"press"});
    EXPECT_EQ(play.Music(), "play") << "the levels have their own music";

    ASSERT_FALSE(play.FirstLevel().wrongMove.empty()) << "the first level has no wrong move";
    ASSERT_TRUE(play.Run(play.FirstLevel().wrongMove));
    // Leaves out the press of the Start button at index 0. This is a copy, because Played refers
    // to a list that later lines add to.
    const Cues afterWrongMove(play.Played().begin() + 1, play.Played().end());
    EXPECT_TRUE(Has(afterWrongMove, "wrong")) << ::testing::PrintToString(afterWrongMove);
    EXPECT_FALSE(Has(afterWrongMove, "right"));

    ASSERT_TRUE(play.Run({"click Hint", "frames 1"}));
    EXPECT_TRUE(Has(play.Played(), "hint"));
    ASSERT_TRUE(play.Run({"wait 0.5", "click CloseHint"}));
    ASSERT_TRUE(play.Run(play.FirstLevel().lines));
    EXPECT_TRUE(Has(play.Played(), "right"));
    EXPECT_FALSE(Has(play.Played(), "win")) << "the win panel waits";
    // Half a second more than the win panel's two-second delay.
    ASSERT_TRUE(play.Run({"wait 2.5"}));
    ASSERT_TRUE(play.Shows("UI/WinPanel"));
    EXPECT_EQ(play.Played().back(), "win");
    ASSERT_TRUE(play.Run({"click UI/WinPanel/Next"}));
    EXPECT_EQ(play.Played().back(), "press");
}

TEST(SoundCues, TheSoundSwitchMutesTheGameAcrossARelaunch) {
    const PlaySetup setup;
    {
        // The inner scope ends this launch before the next one starts. Both use the same settings,
        // so the muted state has to come back from what the first launch saved.
        SoundedPlay play(setup.settings);
        EXPECT_TRUE(play.Shows("UI/Sound/Waves"));
        ASSERT_TRUE(play.Run({"click UI/Sound", "click Start"}));
        ASSERT_TRUE(play.Run(play.FirstLevel().lines));
        ASSERT_TRUE(play.Run({"wait 2.5"}));
        // Even the click that mutes is silent, as are the start button, the solution and the win
        // panel after it.
        EXPECT_EQ(play.Played(), Cues{});
        EXPECT_TRUE(play.Shows("UI/Sound/Muted"));
        EXPECT_FALSE(play.Shows("UI/Sound/Waves"));
    }
    SoundedPlay relaunched(setup.settings);
    EXPECT_TRUE(relaunched.Shows("UI/Sound/Muted"));
    EXPECT_FALSE(relaunched.Shows("UI/Sound/Waves"));
    // Start is silent, the first click on the switch unmutes and sounds, and the second mutes
    // again without a cue: three clicks, one press.
    ASSERT_TRUE(relaunched.Run({"click Start", "click UI/Sound", "click UI/Sound"}));
    EXPECT_EQ(relaunched.Played(), Cues{"press"}) << "only the unmuting click sounds";
}

}  // namespace
}  // namespace app::testing
