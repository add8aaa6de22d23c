/*
 * Covers the life of a scene as a whole: which objects wake and when, how included files are
 * joined into one tree, how a load replaces the old scene and how a single level is rebuilt. Most
 * tests write a main scene and its level files to the temporary folder, load them and compare
 * objects by path. The rebuild tests then change the world and call Refresh or Rebuild, which
 * return an object and an error text. They hold raw pointers to the old level so that a kept
 * object can be told from a new one.
 */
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
    // ActiveSelf is the object's own flag, while ActiveInHierarchy also depends on its parents.
    // Deep is switched on itself but sits under Off, so it counts as inactive.
    EXPECT_FALSE(world.Find("Shown/Off")->ActiveSelf());
    EXPECT_TRUE(world.Find("Shown/Off/Deep")->ActiveSelf());
    EXPECT_FALSE(world.Find("Shown/Off/Deep")->ActiveInHierarchy());

    // Emptied so that the next check sees just the calls caused by SetActive; a repeated awake of
    // Shown or Quiet would then show up as an extra entry.
    SceneJournal().clear();
    world.Find("Shown/Off")->SetActive(true);
    // Waking was put off, not skipped: the first activation wakes the object and its active child.
    // The matcher fixes the set of calls but not their order.
    EXPECT_THAT(SceneJournal(), UnorderedElementsAre("Off.awake count=0", "Off.enable",
                                                     "Deep.awake count=0", "Deep.enable"));
}

// Each include is relative to the file it stands in: "parts/answer.json" inside
// levels/level01.json means levels/parts/answer.json. Object paths, in contrast, start at the top
// of the joined scene.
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
    // Level02 is included after the file that refers to it, so references across files are
    // resolved once both are built.
    EXPECT_EQ(answer->peer.Get(), ComponentAt<SceneProbe>("Levels/Level02"));
    EXPECT_FALSE(world.Find("Levels/Level01")->ActiveSelf());
    // Children keep the order of the includes, which puts Level02 at index 1.
    EXPECT_EQ(world.Find("Levels")->GetTransform().GetChild(1).Object().Name(), "Level02");

    // Level02 counts as well, since its "solution" is present though empty. Answer has none and
    // adds no entry.
    ASSERT_EQ(result.solutions.size(), 2u);
    const LevelSolution* first = result.SolutionFor("Levels/Level01");
    ASSERT_NE(first, nullptr);
    // generic_string gives forward slashes on every platform, the form in which the result holds
    // the path.
    EXPECT_EQ(first->file, (dir.Path() / "levels/level01.json").generic_string());
    EXPECT_THAT(first->lines, ElementsAre("tap Levels/Level01/Answer", "wait 2"));
    EXPECT_THAT(first->wrongMove, ElementsAre("tap Levels/Level01"));
    EXPECT_TRUE(result.solutions[1].wrongMove.empty());
    EXPECT_EQ(result.solutions[1].objectPath, "Levels/Level02");
    // The lookup wants the exact path of the level; an object inside it does not lead to the
    // level's solution.
    EXPECT_EQ(result.SolutionFor("Levels/Level01/Answer"), nullptr);
    // Just the top-level object is listed, not the levels included beneath it.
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
    // Counts the whole world, so a leftover of the old scene would be noticed even under another
    // path.
    EXPECT_EQ(world.ObjectCount(), 1u);
}

// A level changed by play comes back as its file describes it, and every field outside it that
// named its objects (a list, a component, a binding) names the new ones.
TEST_F(SceneStructureTest, ARebuiltLevelIsAsItsFileSaysAndEveryReferenceFollowsIt) {
    Write("levels/level01.json", R"({"name": "Level01", "active": false,
        "components": [{"type": "SceneProbe", "fields": {"count": 3, "other": "./Answer"}}],
        "children": [{"include": "parts/answer.json"}, {"name": "Clue", "active": false}]})");
    Write("levels/parts/answer.json",
          R"({"name": "Answer", "components": [{"type": "SceneTarget"}]})");
    const auto scene = Write("scene.json", R"({"objects": [
        {"name": "Manager", "components": [{"type": "SceneProbe", "fields": {
          "levels": ["Levels/Level01", "Levels/Level02"], "peer": "Levels/Level01",
          "onClick": [{"target": "Levels/Level01/Answer", "component": "SceneTarget",
                       "operation": "Ping"}]}}]},
        {"name": "Levels", "children": [{"include": "levels/level01.json"}, {"name": "Level02"}]}]})");
    ASSERT_TRUE(SceneLoader::Load(world, scene).ok);
    SceneObject* old = world.Find("Levels/Level01");
    auto* manager = ComponentAt<SceneProbe>("Manager");
    EXPECT_EQ(SceneLoader::Refresh(world, *old).object.Get(), old) << "never active: kept";

    // Stands for play: the level becomes active, a field and a child's state are changed, and the
    // level is switched off again. Having once been active, it is no longer kept as it is by
    // Refresh.
    old->SetActive(true);
    old->GetComponent<SceneProbe>()->count = 99;
    world.Find("Levels/Level01/Clue")->SetActive(true);
    old->SetActive(false);
    const SceneRebuildResult rebuilt = SceneLoader::Refresh(world, *old);
    ASSERT_EQ(rebuilt.error, "");
    SceneObject* level = rebuilt.object.Get();
    ASSERT_NE(level, old);
    EXPECT_EQ(world.Find("Levels/Level01"), level);
    // The new level takes the place of the old one before Level02; added at the end it would have
    // index 1.
    EXPECT_EQ(level->GetTransform().SiblingIndex(), 0u);
    EXPECT_FALSE(level->ActiveSelf());
    EXPECT_FALSE(world.Find("Levels/Level01/Clue")->ActiveSelf());
    level->SetActive(true);
    EXPECT_EQ(level->GetComponent<SceneProbe>()->count, 3);
    // "./Answer" is resolved against the new level, so the handle must not lead to the old Answer.
    EXPECT_EQ(level->GetComponent<SceneProbe>()->other.Get(), world.Find("Levels/Level01/Answer"));
    ASSERT_EQ(manager->levels.size(), 2u);
    EXPECT_EQ(manager->levels[0].Get(), level);
    // Level02 was not rebuilt, so its entry in the same list stays as it was.
    EXPECT_EQ(manager->levels[1].Get(), world.Find("Levels/Level02"));
    EXPECT_EQ(manager->peer.Get(), level->GetComponent<SceneProbe>());
    ASSERT_TRUE(manager->onClick.at(0).Invoke());
    // The binding's target lies inside the level. The list of the new Answer starts empty, so a
    // single "Ping" shows that the call reached it and not the old one.
    EXPECT_THAT(ComponentAt<SceneTarget>("Levels/Level01/Answer")->calls, ElementsAre("Ping"));

    loop.RunFrames(1);
    // The path has no "Levels/" in front: it would match a replaced level left at the top of the
    // world.
    EXPECT_EQ(world.Find("Level01"), nullptr) << "the old level is destroyed";
    // A second rebuild keeps following the fields, which now come from the first.
    level->SetActive(false);
    // The level was activated above, so this call builds it once more. The handle in Manager now
    // refers to the first rebuild's object and has to move on from there.
    SceneObject* again = SceneLoader::Refresh(world, *level).object.Get();
    ASSERT_NE(again, level);
    EXPECT_EQ(manager->levels[0].Get(), again);
}

// The level names an object outside it that is gone by the time it is rebuilt.
TEST_F(SceneStructureTest, AFailedRebuildPutsTheOldLevelBackAndNamesTheField) {
    Write("levels/level01.json", R"({"name": "Level01", "components": [
        {"type": "SceneProbe", "fields": {"other": "Outside"}}]})");
    const auto scene = Write("scene.json", R"({"objects": [{"name": "Outside"},
        {"name": "Manager", "components": [{"type": "SceneProbe", "fields": {
          "levels": ["Levels/Level01"]}}]},
        {"name": "Levels", "children": [{"name": "Before"}, {"include": "levels/level01.json"}]}]})");
    ASSERT_TRUE(SceneLoader::Load(world, scene).ok);
    SceneObject* old = world.Find("Levels/Level01");
    // The level's file still names Outside, so the first load succeeds and a later rebuild cannot
    // resolve the field. The frame after this completes the removal.
    world.Destroy(world.Find("Outside"));
    loop.RunFrames(1);

    const SceneRebuildResult result = SceneLoader::Refresh(world, *old);
    EXPECT_EQ(result.object.Get(), old);
    // The message leads from the outside in: the level being rebuilt, its file, the object, the
    // component, the field and the path that was not found.
    EXPECT_EQ(result.error, "rebuilding 'Levels/Level01': " +
                                (dir.Path() / "levels/level01.json").generic_string() +
                                ": object 'Levels/Level01': component 'SceneProbe': field 'other': "
                                "no object at path 'Outside'");
    EXPECT_EQ(world.Find("Levels/Level01"), old);
    // Index 1 is the old place behind Before.
    EXPECT_EQ(old->GetTransform().SiblingIndex(), 1u);
    EXPECT_TRUE(old->ActiveSelf());
    // References from outside must still lead to the old level after the failure, not to the
    // attempt that was given up.
    EXPECT_EQ(ComponentAt<SceneProbe>("Manager")->levels.at(0).Get(), old);
    // Before and the old level; a third child would be a remnant of the failed build.
    EXPECT_EQ(world.Find("Levels")->GetTransform().Children().size(), 2u);
}

TEST_F(SceneStructureTest, AnObjectNotFromALevelFileIsNotRebuilt) {
    LoadOk(R"({"objects": [{"name": "Plain"}]})");
    SceneObject* plain = world.Find("Plain");
    // Plain stands directly in the scene text and was not included, so there is no level file to
    // build it from. The caller gets the same object back together with the reason.
    const SceneRebuildResult result = SceneLoader::Rebuild(world, *plain);
    EXPECT_EQ(result.object.Get(), plain);
    EXPECT_EQ(result.error, "object 'Plain' was not built from a level file; it cannot be rebuilt");
}

}  // namespace
}  // namespace engine::testing
