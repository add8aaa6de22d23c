/*
 * Puts an initialized analytics launch through pause, resume and quit notifications and checks
 * when a session opens or closes, what is sent and in what order. One suite compares the
 * notification's effects for an open and a closed session; the other checks how registered
 * interruption tokens mark the start and end events. The tests store a received conversion before
 * building the launch, so that initialization ends with an open session. Recordings are cleared
 * just before the notifications under test, otherwise startup activity would be counted with them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "module_fixture.h"

namespace vantrel::analytics::testing {
namespace {

using ::testing::ElementsAreArray;

enum class Notification { Pause, Resume, Quit };

struct SessionCase {
    std::string name;
    bool openBefore;
    Notification notification;
    bool openAfter;
    // Expected order of game callbacks and session events, with both kinds of entry in one list.
    std::vector<std::string> journal;
    std::vector<std::string> events;
    std::size_t uploads;
};

class SessionTest : public InstallTest, public ::testing::WithParamInterface<SessionCase> {};

TEST_P(SessionTest, NotificationsOpenAndCloseSessions) {
    const SessionCase& c = GetParam();
    StoreReceivedConversion(dataDir.Path());
    Launch launch(dataDir.Path());
    launch.Initialize();
    // Initialization leaves the session open, so the closed state has to be reached by a pause.
    if (!c.openBefore) {
        launch.World().NotifyPause(true);
    }
    // The setup pause has itself recorded a completed session; without clearing, ClosedResumed
    // would see LAUNCH_SESSION_COMPLETED before its start event. The engine log is kept, so the
    // warning check at the end covers startup as well.
    launch.journal.clear();
    launch.services.amplitude.Log().Clear();

    switch (c.notification) {
        case Notification::Pause:
            launch.World().NotifyPause(true);
            break;
        case Notification::Resume:
            launch.World().NotifyPause(false);
            break;
        case Notification::Quit:
            launch.World().NotifyQuit();
            break;
    }

    EXPECT_EQ(launch.Module().HasOpenSession(), c.openAfter);
    EXPECT_THAT(launch.journal, ElementsAreArray(c.journal));
    EXPECT_THAT(launch.AmplitudeEvents(), ElementsAreArray(c.events));
    EXPECT_EQ(launch.services.amplitude.Log().CallsOf("uploadEvents").size(), c.uploads);
    EXPECT_THAT(launch.log.Lines(engine::LogLevel::Warning), ::testing::IsEmpty());
}

// Only a real change of state has effects: pausing or quitting a closed session, or resuming an
// open one, leaves every list empty. The game hears of a pause before the completed event but of a
// resume after the started event. Closing asks for one upload, opening for none.
INSTANTIATE_TEST_SUITE_P(
    States, SessionTest,
    ::testing::Values(SessionCase{"OpenPaused",
                                  true,
                                  Notification::Pause,
                                  false,
                                  {"game paused", "game before LAUNCH_SESSION_COMPLETED"},
                                  {"LAUNCH_SESSION_COMPLETED"},
                                  1},
                      SessionCase{"OpenQuit",
                                  true,
                                  Notification::Quit,
                                  false,
                                  {"game before LAUNCH_SESSION_COMPLETED"},
                                  {"LAUNCH_SESSION_COMPLETED"},
                                  1},
                      SessionCase{"OpenResumed", true, Notification::Resume, true, {}, {}, 0},
                      SessionCase{"ClosedResumed",
                                  false,
                                  Notification::Resume,
                                  true,
                                  {"game before LAUNCH_SESSION_STARTED", "game resumed"},
                                  {"LAUNCH_SESSION_STARTED"},
                                  0},
                      SessionCase{"ClosedPaused", false, Notification::Pause, false, {}, {}, 0},
                      SessionCase{"ClosedQuit", false, Notification::Quit, false, {}, {}, 0}),
    [](const auto& info) { return info.param.name; });

// Which tokens are registered (and removed again) decides whether sessions are interrupted.
struct TokenCase {
    std::string name;
    // One token is registered per element, and the element is its active flag.
    std::vector<bool> extraTokens;
    // This flag and the next need at least one extra token, because the test takes tokens.front().
    bool removeFirstExtraOnce;
    bool registerFirstExtraTwice;
    bool interrupted;
};

class TokenTest : public InstallTest, public ::testing::WithParamInterface<TokenCase> {};

TEST_P(TokenTest, AnyActiveTokenMakesStartAndEndInterrupted) {
    const TokenCase& c = GetParam();
    StoreReceivedConversion(dataDir.Path());
    Launch launch(dataDir.Path());
    launch.Initialize();
    std::vector<std::shared_ptr<SessionInterruptionToken>> tokens;
    for (bool active : c.extraTokens) {
        tokens.push_back(std::make_shared<SessionInterruptionToken>(active));
        launch.Module().AddInterruptionToken(tokens.back());
    }
    // The same object is registered again, so a single removal leaves one registration: {true}
    // registered twice and removed once still interrupts.
    if (c.registerFirstExtraTwice) {
        launch.Module().AddInterruptionToken(tokens.front());
    }
    if (c.removeFirstExtraOnce) {
        launch.Module().RemoveInterruptionToken(*tokens.front());
    }
    launch.log.Clear();
    launch.services.amplitude.Log().Clear();

    // The pause ends the open session and the resume starts another, so one round yields the two
    // logEvent calls expected below.
    launch.World().NotifyPause(true);
    launch.World().NotifyPause(false);

    const std::string text(BoolText(c.interrupted));
    const auto info = launch.log.Lines(engine::LogLevel::Info);
    EXPECT_THAT(info, ::testing::Contains(Prefixed("End Session: hasInterruptionToken = " + text)));
    EXPECT_THAT(info,
                ::testing::Contains(Prefixed("Start Session: hasInterruptionToken = " + text)));
    const auto events = launch.services.amplitude.Log().CallsOf("logEvent");
    ASSERT_EQ(events.size(), 2u);
    for (const sdk::RecordedCall& event : events) {
        const auto& properties = std::get<sdk::Properties>(event.arguments[1]);
        // The flag is expected as the last property, so adding another after it in either session
        // event breaks this check.
        EXPECT_EQ(properties.back(), (sdk::Property{"session_interrupted", c.interrupted}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tokens, TokenTest,
    ::testing::Values(TokenCase{"OnlyTheTrackersInactiveTokens", {}, false, false, false},
                      TokenCase{"OneActiveAmongInactive", {false, true, false}, false, false, true},
                      TokenCase{"ActiveRemoved", {true}, true, false, false},
                      TokenCase{"ActiveRegisteredTwiceRemovedOnce", {true}, true, true, true}),
    [](const auto& info) { return info.param.name; });

TEST_F(InstallTest, ATrackersOwnTokenInterruptsSessions) {
    StoreReceivedConversion(dataDir.Path());
    Launch launch(dataDir.Path());
    launch.Initialize();
    // The flag is set after initialization and without registering anything, so the tracker's
    // token must already be known to the module and its current value read when the session ends.
    launch.Game().Token().isActive = true;
    launch.log.Clear();
    launch.World().NotifyPause(true);
    EXPECT_THAT(launch.log.Lines(engine::LogLevel::Info),
                ::testing::Contains(Prefixed("End Session: hasInterruptionToken = True")));
}

}  // namespace
}  // namespace vantrel::analytics::testing
