// LateUpdate reaches every component whose type overrides it, however the override is
// declared, while the world counts those components as they come and go.
#include <gmock/gmock.h>

#include "world_fixture.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;

class Plain : public Component {
    ENGINE_COMPONENT("Plain")
};

// The override is protected, as components usually declare their hooks.
class ProtectedLate : public Component {
    ENGINE_COMPONENT("ProtectedLate")
  public:
    explicit ProtectedLate(std::vector<std::string>& journal) : journal_(journal) {}

  protected:
    void LateUpdate() override { journal_.push_back("protected"); }

  private:
    std::vector<std::string>& journal_;
};

// The override sits in a base between Component and the type added.
class LateBase : public Component {
  public:
    explicit LateBase(std::vector<std::string>& journal) : journal_(journal) {}
    void LateUpdate() override { journal_.push_back("inherited"); }

  private:
    std::vector<std::string>& journal_;
};
class DerivedLate : public LateBase {
    ENGINE_COMPONENT("DerivedLate")
  public:
    using LateBase::LateBase;
};

using LateUpdateTest = WorldTest;

TEST_F(LateUpdateTest, ReachesEveryOverrideAsComponentsComeAndGo) {
    std::vector<std::string> journal;
    world.CreateObject("plain")->AddComponent<Plain>();
    auto* first = world.CreateObject("late")->AddComponent<ProtectedLate>(journal);
    loop.RunFrames(2);
    EXPECT_THAT(journal, ElementsAre("protected", "protected"));

    // With the only one gone, a new one is still reached.
    world.Destroy(&first->Object());
    loop.RunFrames(1);
    journal.clear();
    world.CreateObject("derived")->AddComponent<DerivedLate>(journal);
    loop.RunFrames(2);
    EXPECT_THAT(journal, ElementsAre("inherited", "inherited"));
}

}  // namespace
}  // namespace engine::testing
