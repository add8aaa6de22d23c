/*
 * Coroutines are started on a component, wait for game time or for the next frame, and leave a
 * trace of steps with the frames they ran in. The trace shows when a routine resumed, and a
 * counter of destroyed guards shows that its locals went when it ended or was stopped. The object
 * that owns the component decides the routine's life: deactivating or destroying it stops the
 * routine, while disabling the component does not.
 */
#include <gmock/gmock.h>

#include "bimbop/engine/log/log.h"
#include "world_fixture.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;

/// Counts its own destruction, to prove a stopped routine's locals are destroyed.
struct Guard {
    // A reference to the fixture's counter, so the count can still be read after the coroutine and
    // its locals are gone.
    int& destroyed;
    ~Guard() { ++destroyed; }
};

class Host : public Component {
    ENGINE_COMPONENT("Host")
};

/// Asks another object's component to run a routine, as a puzzle asks the level manager.
class Caller : public Component {
    ENGINE_COMPONENT("Caller")
  public:
    // The routine is moved into the owner that was passed in, so its life follows that object and
    // not the caller's.
    void Ask(Host& owner, Routine routine) { owner.StartRoutine(std::move(routine)); }
};

class RoutineTest : public WorldTest {
  protected:
    std::vector<std::string> steps;
    int destroyed = 0;

    Host* MakeHost(const std::string& name, SceneObject* parent = nullptr) {
        return world.CreateObject(name, parent)->AddComponent<Host>();
    }

    /// Steps at t0, then one per wait, noting the frame each ran in.
    Routine Typing(int characters, double pause) {
        // A local of the coroutine, made when the body first runs and destroyed when the routine
        // finishes or is stopped at a wait.
        Guard guard{destroyed};
        for (int i = 0; i < characters; ++i) {
            steps.push_back("char@" + std::to_string(world.Time().frameCount));
            // There is a wait after the last character too, so "end" comes one pause after it.
            co_await Wait(pause);
        }
        steps.push_back("end@" + std::to_string(world.Time().frameCount));
    }
};

TEST_F(RoutineTest, RunsToItsFirstWaitAtOnceThenResumesWhenGameTimeReachesEachWait) {
    Host* host = MakeHost("writer");
    loop.RunFrames(1);
    host->StartRoutine(Typing(3, 0.2));
    EXPECT_THAT(steps, ElementsAre("char@1"));
    // The routine started in frame 1, so three waits of 12 frames end in frame 37, which is 36
    // frames on.
    loop.RunFrames(36);
    // 0.2 s is 12 frames at 60 per second.
    EXPECT_THAT(steps, ElementsAre("char@1", "char@13", "char@25", "end@37"));
    EXPECT_EQ(world.Routines().Running(), 0u);
    EXPECT_EQ(destroyed, 1);
}

// At half speed 0.5 seconds of game time take one real second, or 60 frames. After 59 frames the
// game has reached about 0.492 seconds and the routine still waits.
TEST_F(RoutineTest, WaitFollowsGameTimeWithItsScale) {
    Host* host = MakeHost("writer");
    world.SetTimeScale(0.5f);
    host->StartRoutine(Typing(1, 0.5));
    loop.RunFrames(59);
    EXPECT_EQ(steps.size(), 1u);
    loop.RunFrames(1);
    EXPECT_THAT(steps, ElementsAre("char@0", "end@60"));
}

TEST_F(RoutineTest, NextFrameResumesInTheFollowingFrameOnly) {
    Host* host = MakeHost("host");
    // The lambda is kept in a variable because its captures live in the lambda object and not in
    // the coroutine. A temporary would be gone by the time the routine resumed.
    auto routine = [&]() -> Routine {
        for (int i = 0; i < 3; ++i) {
            steps.push_back(std::to_string(world.Time().frameCount));
            co_await NextFrame();
        }
    };
    host->StartRoutine(routine());
    // Two frames more than the steps need, to show that the routine has ended and adds nothing.
    loop.RunFrames(5);
    EXPECT_THAT(steps, ElementsAre("0", "1", "2"));
}

// The inner routine waits twice for 6 frames and ends in frame 12. The outer one goes on in that
// same frame, so nesting costs no extra frame.
TEST_F(RoutineTest, NestedRoutineRunsToItsEndBeforeTheOuterGoesOn) {
    Host* host = MakeHost("host");
    auto outer = [&]() -> Routine {
        steps.push_back("outer start");
        co_await Typing(2, 0.1);
        steps.push_back("outer end@" + std::to_string(world.Time().frameCount));
    };
    host->StartRoutine(outer());
    loop.RunFrames(20);
    EXPECT_THAT(steps, ElementsAre("outer start", "char@0", "char@6", "end@12", "outer end@12"));
}

// Three ways to lose the owner are tried together: deactivating it, destroying it, and
// deactivating its parent. Each routine has made one step and is inside its first wait of 6
// frames, so the guards counted are those of stopped routines.
TEST_F(RoutineTest, DeactivatingOrDestroyingTheOwnerStopsItAndDestroysItsLocals) {
    Host* deactivated = MakeHost("deactivated");
    Host* destroyedHost = MakeHost("destroyed");
    Host* underParent = MakeHost("child", world.CreateObject("parent"));
    deactivated->StartRoutine(Typing(100, 0.1));
    destroyedHost->StartRoutine(Typing(100, 0.1));
    underParent->StartRoutine(Typing(100, 0.1));
    loop.RunFrames(1);
    deactivated->Object().SetActive(false);
    world.Destroy(&destroyedHost->Object());
    world.Find("parent")->SetActive(false);
    loop.RunFrames(1);
    EXPECT_EQ(destroyed, 3);
    EXPECT_EQ(world.Routines().Running(), 0u);
    deactivated->Object().SetActive(true);
    // Thirty frames would be enough for five more steps, had the routine been kept.
    loop.RunFrames(30);
    EXPECT_EQ(steps.size(), 3u) << "reactivation does not resume a stopped routine";
}

TEST_F(RoutineTest, DisablingTheComponentDoesNotStopIt) {
    Host* host = MakeHost("host");
    host->StartRoutine(Typing(2, 0.1));
    host->SetEnabled(false);
    loop.RunFrames(12);
    EXPECT_EQ(steps.back(), "end@12");
}

TEST_F(RoutineTest, RoutineOwnedByAnotherObjectSurvivesTheCallersDeactivation) {
    Host* manager = MakeHost("manager");
    SceneObject* level = world.CreateObject("level");
    level->AddComponent<Caller>()->Ask(*manager, Typing(2, 0.5));
    level->SetActive(false);
    loop.RunFrames(60);
    EXPECT_THAT(steps, ElementsAre("char@0", "char@30", "end@60"));
}

TEST_F(RoutineTest, StartOnAnInactiveObjectIsRefusedWithAnError) {
    LogCapture capture;
    Host* host = MakeHost("sleeping");
    host->Object().SetActive(false);
    // Zero is returned in place of a routine's number. Calling Typing just creates the coroutine;
    // its body runs when it is started, which is why there are no steps.
    EXPECT_EQ(host->StartRoutine(Typing(1, 0.1)), 0u);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "'sleeping'"));
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(destroyed, 0) << "the refused routine never ran, so no local was made";
}

TEST_F(RoutineTest, AnExceptionEndsTheRoutineAndIsLogged) {
    LogCapture capture;
    Host* host = MakeHost("host");
    auto failing = [&]() -> Routine {
        // The wait puts the throw into a later frame, inside the loop and not inside StartRoutine.
        // The loop carries on, and the message is logged at the Exception level.
        co_await NextFrame();
        throw std::runtime_error("boom");
    };
    host->StartRoutine(failing());
    loop.RunFrames(2);
    EXPECT_TRUE(capture.Contains(LogLevel::Exception, "boom"));
    EXPECT_EQ(world.Routines().Running(), 0u);
}

TEST_F(RoutineTest, StopRoutineFromInsideItselfTakesEffectAtItsNextWait) {
    Host* host = MakeHost("host");
    auto selfStopping = [&]() -> Routine {
        Guard guard{destroyed};
        // The running body is not cut off here. It goes on to its next co_await, where it is
        // destroyed together with its guard.
        host->StopAllRoutines();
        steps.push_back("after stop");
        co_await NextFrame();
        steps.push_back("never");
    };
    host->StartRoutine(selfStopping());
    loop.RunFrames(2);
    EXPECT_THAT(steps, ElementsAre("after stop"));
    EXPECT_EQ(destroyed, 1);
}

TEST_F(RoutineTest, AThousandRoutinesWaitingOneFrameAllResumeEachFrame) {
    Host* host = MakeHost("host");
    int resumes = 0;
    auto ticking = [&]() -> Routine {
        for (;;) {
            ++resumes;
            co_await NextFrame();
        }
    };
    for (int i = 0; i < 1000; ++i) {
        host->StartRoutine(ticking());
    }
    loop.RunFrames(3);
    // The 1000 starts count once each and the three frames add 1000 each, which makes 4000.
    EXPECT_EQ(resumes, 4000);
    // The routines loop without end, so destroying their owner is what stops them.
    world.Destroy(&host->Object());
    loop.RunFrames(1);
    EXPECT_EQ(world.Routines().Running(), 0u);
}

}  // namespace
}  // namespace engine::testing
