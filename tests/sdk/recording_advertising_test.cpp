#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/main_thread.h"
#include "sdk/recording_advertising.h"

namespace sdk {
namespace {

using ::testing::ElementsAre;

TEST(RecordingAdvertisingTest, DeliversTheScriptedResultOnTheMainThreadQueue) {
    // The queue is a process-wide singleton; draining it first keeps callbacks left by earlier
    // tests out of this one.
    engine::MainThreadQueue::Instance().Drain();
    RecordingAdvertising ads;
    ads.Initialize("1234567");
    std::vector<ShowResult> results;
    const auto show = [&](std::string_view placement) {
        ads.Show(placement, {[&results](ShowResult result) { results.push_back(result); }});
    };

    EXPECT_FALSE(ads.IsReady("rewardedVideo"));
    show("rewardedVideo");
    ads.SetReady("rewardedVideo", true);
    EXPECT_TRUE(ads.IsReady("rewardedVideo"));
    show("rewardedVideo");
    // Scripts the outcome of a placement that is ready; without it the previous show finished.
    // "interstitial" was never made ready, so its show fails all the same.
    ads.SetNextResult(ShowResult::Skipped);
    show("rewardedVideo");
    show("interstitial");
    ads.SetReady("rewardedVideo", false);
    show("rewardedVideo");
    // Five shows have been made, but no callback may run inside Show.
    EXPECT_TRUE(results.empty());

    engine::MainThreadQueue::Instance().Drain();
    EXPECT_THAT(results, ElementsAre(ShowResult::Failed, ShowResult::Finished, ShowResult::Skipped,
                                     ShowResult::Failed, ShowResult::Failed));
    std::vector<std::string> calls;
    for (const RecordedCall& call : ads.Log().Calls()) {
        std::string text = call.operation;
        for (const RecordedArgument& argument : call.arguments) {
            // Works because these calls carry only string arguments; std::get throws on another
            // alternative.
            text += " " + std::get<std::string>(argument);
        }
        calls.push_back(text);
    }
    // SetReady and SetNextResult are absent: the log holds what the game side calls, not the
    // test's own controls.
    EXPECT_THAT(calls, ElementsAre("Initialize 1234567", "IsReady rewardedVideo",
                                   "Show rewardedVideo Failed", "IsReady rewardedVideo",
                                   "Show rewardedVideo Finished", "Show rewardedVideo Skipped",
                                   "Show interstitial Failed", "Show rewardedVideo Failed"));
}

TEST(RecordingAdvertisingTest, RepeatedReadinessPollsAreKeptOnceWithACount) {
    RecordingAdvertising ads;
    for (int frame = 0; frame < 100'000; ++frame) {
        ads.IsReady("rewardedVideo");
    }
    ads.IsReady("interstitial");
    ads.Show("interstitial", {});
    ads.IsReady("interstitial");
    ads.IsReady("interstitial");
    const auto& calls = ads.Log().Calls();
    // Only neighbouring equal calls merge. The polls give one entry, then come the first
    // "interstitial" poll and the Show; the last two polls form a fourth entry because the Show
    // separates them from the earlier one.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].times, 100'000u);
    EXPECT_EQ(calls[1].times, 1u);
    EXPECT_EQ(calls[2].operation, "Show");
    EXPECT_EQ(calls[3].times, 2u);
    EXPECT_EQ(calls[3].arguments, std::vector<RecordedArgument>{std::string("interstitial")});
    // Counts calls before merging: 100,000 + 1 + 1 + 2.
    EXPECT_EQ(ads.Log().Received(), 100'004u);
}

TEST(RecordingAdvertisingTest, ResultNamesCoverEveryValue) {
    EXPECT_EQ(ShowResultName(ShowResult::Failed), "Failed");
    EXPECT_EQ(ShowResultName(ShowResult::Skipped), "Skipped");
    EXPECT_EQ(ShowResultName(ShowResult::Finished), "Finished");
    // A value outside the enumeration is named by its number.
    EXPECT_EQ(ShowResultName(static_cast<ShowResult>(7)), "7");
}

}  // namespace
}  // namespace sdk
