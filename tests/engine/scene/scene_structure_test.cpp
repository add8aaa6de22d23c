#include <gmock/gmock.h>

#include "scene_fixture.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

using SceneStructureTest = SceneTest;

TEST_F(SceneStructureTest, WakesOnlyActiveObjectsAndOnlyAfterEveryFieldIsSet) {
    LoadOk(R"({"objects": [
        {"name": "Shown", "components": [{"type": "SceneProbe", "fields": {"count": 3}}],
         "children": [
            {"name": "Off", "active": false,
             "components": [{"type": "SceneProbe"}],
             "children": [{"name": "Deep", "components": [{"type": "SceneProbe"}]}]},
            {"name": "Quiet", "components": [{"type": "SceneProbe", "fields": {"enabled": false}}]}]}
    ]})");

    // Awake sees the field values; nothing under the inactive object wakes; a disabled
    // component wakes without being enabled.
    EXPECT_THAT(SceneJournal(),
                UnorderedElementsAre("Shown.awake count=3", "Shown.enable", "Quiet.awake count=0"));
    EXPECT_FALSE(world.Find("Shown/Off")->ActiveSelf());
    EXPECT_TRUE(world.Find("Shown/Off/Deep")->ActiveSelf());
    EXPECT_FALSE(world.Find("Shown/Off/Deep")->ActiveInHierarchy());

    SceneJournal().clear();
    world.Find("Shown/Off")->SetActive(true);
    EXPECT_THAT(SceneJournal(), UnorderedElementsAre("Off.awake count=0", "Off.enable",
                                                     "Deep.awake count=0", "Deep.enable"));
}

TEST_F(SceneStructureTest, IncludesLevelFilesRelativeToTheIncludingFileWithTheirSolutions) {
    Write("levels/level01.json", R"({"name": "Level01", "active": false,
        "solution": ["tap Levels/Level01/Answer", "wait 2"],
        "wrongMove": ["tap Levels/Level01"],
        "children": [{"include": "parts/answer.json"}]})");
    Write("levels/parts/answer.json", R"({"name": "Answer", "components": [
        {"type": "SceneProbe", "fields": {"other": "Levels/Level01", "peer": "Levels/Level02"}}]})");
    Write("levels/level02.json", R"({"name": "Level02", "components": [{"type": "SceneProbe"}],
        "solution": []})");
    const auto scene = Write("scene.json", R"({"objects": [{"name": "Levels", "children": [
        {"include": "levels/level01.json"}, {"include": "levels/level02.json"}]}]})");

    const SceneLoadResult result = SceneLoader::Load(world, scene);
    ASSERT_TRUE(result.ok) << result.error;

    auto* answer = ComponentAt<SceneProbe>("Levels/Level01/Answer");
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->other.Get(), world.Find("Levels/Level01"));
    EXPECT_EQ(answer->peer.Get(), ComponentAt<SceneProbe>("Levels/Level02"));
    EXPECT_FALSE(world.Find("Levels/Level01")->ActiveSelf());
    EXPECT_EQ(world.Find("Levels")->GetTransform().GetChild(1).Object().Name(), "Level02");

    ASSERT_EQ(result.solutions.size(), 2u);
    const LevelSolution* first = result.SolutionFor("Levels/Level01");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->file, (dir.Path() / "levels/level01.json").generic_string());
    EXPECT_THAT(first->lines, ElementsAre("tap Levels/Level01/Answer", "wait 2"));
    EXPECT_THAT(first->wrongMove, ElementsAre("tap Levels/Level01"));
    EXPECT_TRUE(result.solutions[1].wrongMove.empty());
    EXPECT_EQ(result.solutions[1].objectPath, "Levels/Level02");
    EXPECT_EQ(result.SolutionFor("Levels/Level01/Answer"), nullptr);
    ASSERT_EQ(result.roots.size(), 1u);
    EXPECT_EQ(result.roots[0].Get(), world.Find("Levels"));
}

TEST_F(SceneStructureTest, ReplacesTheCurrentSceneInsideLoadScene) {
    world.CreateObject("Old")->AddComponent<SceneProbe>();
    const auto scene = Write("scene.json", R"({"objects": [{"name": "New"}]})");
    SceneLoadResult result;
    world.LoadScene([&](World& w) { result = SceneLoader::Load(w, scene); });

    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(world.Find("Old"), nullptr);
    EXPECT_NE(world.Find("New"), nullptr);
    EXPECT_EQ(world.ObjectCount(), 1u);
}

}  // namespace
}  // namespace engine::testing
