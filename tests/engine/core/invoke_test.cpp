/*
 * A component with five registered operations is called by name, either after a delay through
 * Invoke or at once through the registry. The operations write what they received into a list,
 * which the tests compare. Delays count in game time at 60 frames per second, so 0.5 seconds fall
 * due in frame 30.
 */
#include <gmock/gmock.h>

#include "bimbop/engine/log/log.h"
#include "engine/core/operations.h"
#include "world_fixture.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;

// One operation takes no argument and the other four take a string, a number, a switch and an
// object, which covers the argument kinds the tests pass.
class Popup : public Component {
    ENGINE_COMPONENT("Popup")
  public:
    static void Register() {
        auto& registry = OperationRegistry::Instance();
        registry.Register("DeActive", &Popup::DeActive);
        registry.Register("Say", &Popup::Say);
        registry.Register("Scale", &Popup::Scale);
        registry.Register("Toggle", &Popup::Toggle);
        registry.Register("Target", &Popup::Target);
    }
    std::vector<std::string> calls;

  private:
    // The frame number is noted so that a test can tell when a delayed call ran, not just that it
    // did.
    void DeActive() { calls.push_back("DeActive@" + std::to_string(GetWorld().Time().frameCount)); }
    void Say(const std::string& text) { calls.push_back("Say " + text); }
    void Scale(float by) { calls.push_back("Scale " + std::to_string(by)); }
    void Toggle(bool on) { calls.push_back(on ? "Toggle on" : "Toggle off"); }
    void Target(SceneObject* object) {
        calls.push_back("Target " + (object ? object->Name() : std::string("none")));
    }
};

class InvokeTest : public WorldTest {
  protected:
    // The popup member is built before SetUp runs, so its operations are registered after the
    // component was added. The registry is reached through Instance(), and the same names are
    // registered again before each test.
    void SetUp() override { Popup::Register(); }
    Popup* popup = world.CreateObject("popup")->AddComponent<Popup>();
};

TEST_F(InvokeTest, CallsTheOperationAfterTheDelayInGameTime) {
    ASSERT_TRUE(popup->Invoke("DeActive", 0.5));
    EXPECT_TRUE(popup->IsInvoking("DeActive"));
    // After 29 frames about 0.483 seconds have passed, just short of the delay; the next frame
    // reaches 0.5.
    loop.RunFrames(29);
    EXPECT_TRUE(popup->calls.empty());
    loop.RunFrames(1);
    EXPECT_THAT(popup->calls, ElementsAre("DeActive@30"));
    EXPECT_FALSE(popup->IsInvoking("DeActive"));
}

// A delay of 0.1 seconds is 6 frames, so running 10 leaves no doubt that a surviving call had its
// turn.
TEST_F(InvokeTest, SurvivesDisablingButNotDeactivationDestructionOrCancel) {
    popup->Invoke("DeActive", 0.1);
    popup->SetEnabled(false);
    loop.RunFrames(10);
    EXPECT_EQ(popup->calls.size(), 1u);

    // Deactivating a parent (a level hidden after its end) drops the calls below it.
    SceneObject* level = world.CreateObject("level");
    Popup* below = world.CreateObject("paint", level)->AddComponent<Popup>();
    below->Invoke("DeActive", 0.1);
    // The level is active again before a frame runs, so the pending call must be dropped by the
    // deactivation itself and not by a check when it falls due.
    level->SetActive(false);
    level->SetActive(true);
    loop.RunFrames(10);
    EXPECT_TRUE(below->calls.empty());
    EXPECT_FALSE(below->IsInvoking("DeActive"));

    popup->Invoke("DeActive", 0.1);
    popup->CancelInvoke("DeActive");
    loop.RunFrames(10);
    // The one call is still the first, made while the component was disabled.
    EXPECT_EQ(popup->calls.size(), 1u);

    Popup* doomed = world.CreateObject("doomed")->AddComponent<Popup>();
    doomed->Invoke("DeActive", 0.1);
    // Destroying the object ends the use of this pointer, so the test just runs past the due time
    // and reads nothing from it.
    world.Destroy(&doomed->Object());
    loop.RunFrames(10);
}

// Invoke passes a name and a delay but no value, so an operation that takes an argument cannot be
// delayed. Both refusals return false and leave nothing pending.
TEST_F(InvokeTest, UnknownOperationOrOneNeedingAnArgumentIsAnErrorNamingTypeAndOperation) {
    LogCapture capture;
    EXPECT_FALSE(popup->Invoke("DeActivate", 1));
    EXPECT_TRUE(
        capture.Contains(LogLevel::Error, "component type 'Popup' has no operation 'DeActivate'"));
    EXPECT_FALSE(popup->Invoke("Say", 1));
    EXPECT_TRUE(capture.Contains(LogLevel::Error,
                                 "operation 'Say' of component type 'Popup' takes string"));
    EXPECT_FALSE(popup->IsInvoking("DeActivate"));
}

TEST_F(InvokeTest, RegistryCallsOperationsWithEachArgumentKind) {
    SceneObject* other = world.CreateObject("other");
    EXPECT_TRUE(OperationRegistry::Call(*popup, "Say", std::string("hi")));
    EXPECT_TRUE(OperationRegistry::Call(*popup, "Scale", 1.5f));
    EXPECT_TRUE(OperationRegistry::Call(*popup, "Toggle", true));
    // The object goes in as a handle and the operation receives a pointer to it, so the call
    // resolves the handle on the way.
    EXPECT_TRUE(OperationRegistry::Call(*popup, "Target", other->GetHandle()));
    LogCapture capture;
    // A string is not converted to a number: the call returns false and adds no fifth entry to the
    // list below.
    EXPECT_FALSE(OperationRegistry::Call(*popup, "Scale", std::string("x")));
    EXPECT_THAT(popup->calls, ElementsAre("Say hi", "Scale 1.500000", "Toggle on", "Target other"));
}

}  // namespace
}  // namespace engine::testing
