/*
 * Checks how the values in a scene's "fields" and "transform" blocks end up in live components.
 * The tests load JSON text into the fixture's world, fetch a SceneProbe by object path and compare
 * its members with the file. Plain values are converted by the type of the registered member,
 * while paths become handles that must equal what world.Find returns. The last test goes one step
 * further and runs the loaded bindings, whose effect is read from the call list of SceneTarget.
 */
#include <gmock/gmock.h>

#include "scene_fixture.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;

using SceneFieldsTest = SceneTest;

// Probe and Peer split the spellings between them: Peer has the variants, such as a colour as
// numbers, an enum as an integer, a rotation per axis and a scale of two numbers.
TEST_F(SceneFieldsTest, SetsEveryFieldKindAndTheTransform) {
    LoadOk(R"({"objects": [
        {"name": "Levels", "children": [{"name": "One"}, {"name": "Two"}]},
        {"name": "Probe",
         "transform": {"position": [1, 2], "rotation": 90, "scale": 2},
         "components": [{"type": "SceneProbe", "fields": {
            "flag": true, "count": -7, "speed": 2.5, "label": "hi",
            "offset": [0.5, -1], "point": [1, 2, 3], "tint": "#FF800040", "mood": "Sleepy",
            "other": "Levels/Two", "peer": "Peer", "levels": ["Levels/One", null, "Levels/Two"],
            "peers": ["Peer", "Probe"], "weight": -3, "enabled": false}}]},
        {"name": "Peer", "transform": {"rotation": [10, 20, 30], "scale": [3, 4]},
         "components": [{"type": "SceneProbe", "fields": {"tint": [0.1, 0.2, 0.3], "mood": 7}}]}
    ]})");

    auto* probe = ComponentAt<SceneProbe>("Probe");
    auto* peer = ComponentAt<SceneProbe>("Peer");
    ASSERT_NE(probe, nullptr);
    ASSERT_NE(peer, nullptr);
    EXPECT_TRUE(probe->flag);
    EXPECT_EQ(probe->count, -7);
    EXPECT_FLOAT_EQ(probe->speed, 2.5f);
    EXPECT_EQ(probe->label, "hi");
    EXPECT_EQ(probe->offset, (Vector2{0.5f, -1}));
    EXPECT_EQ(probe->point, (Vector3{1, 2, 3}));
    // The hex digits are read in pairs as red, green, blue, alpha: FF is 255/255 = 1, 80 is
    // 128/255, 00 is 0 and 40 is 64/255.
    EXPECT_EQ(probe->tint, (Color{1, 128 / 255.0f, 0, 64 / 255.0f}));
    // With three numbers the alpha is left out and becomes 1.
    EXPECT_EQ(peer->tint, (Color{0.1f, 0.2f, 0.3f, 1}));
    EXPECT_EQ(probe->mood, Mood::Sleepy);
    // An integer stores the value as it is, named or not.
    EXPECT_EQ(static_cast<int>(peer->mood), 7);
    EXPECT_EQ(probe->other.Get(), world.Find("Levels/Two"));
    // Peer stands after Probe in the file, so this handle can be filled only once the later object
    // exists too.
    EXPECT_EQ(probe->peer.Get(), peer);
    ASSERT_EQ(probe->levels.size(), 3u);
    EXPECT_EQ(probe->levels[0].Get(), world.Find("Levels/One"));
    // A null in the list keeps its slot as an empty handle; dropping it would move Levels/Two to
    // index 1.
    EXPECT_FALSE(probe->levels[1]);
    EXPECT_EQ(probe->levels[2].Get(), world.Find("Levels/Two"));
    ASSERT_EQ(probe->peers.size(), 2u);
    EXPECT_EQ(probe->peers[0].Get(), peer);
    EXPECT_EQ(probe->peers[1].Get(), probe);
    EXPECT_FLOAT_EQ(probe->Weight(), 0) << "the setter runs, clamping the value";
    // "enabled" is not among the fields the fixture registers for SceneProbe, yet it is accepted
    // in the same block and switches the component itself.
    EXPECT_FALSE(probe->Enabled());

    const Transform& transform = probe->GetTransform();
    // Short forms are filled up by meaning: two position numbers leave z at 0, a single rotation
    // number turns about z, and a single scale number applies to all three axes.
    EXPECT_EQ(transform.LocalPosition(), (Vector3{1, 2, 0}));
    EXPECT_EQ(transform.LocalEulerAngles(), (Vector3{0, 0, 90}));
    EXPECT_EQ(transform.LocalScale(), (Vector3{2, 2, 2}));
    EXPECT_EQ(peer->GetTransform().LocalEulerAngles(), (Vector3{10, 20, 30}));
    // A missing z scale becomes 1, not 0 as in a position.
    EXPECT_EQ(peer->GetTransform().LocalScale(), (Vector3{3, 4, 1}));
}

// Relative paths start at the object that holds the component, here Piece: "." is Piece itself,
// "./Tip" its child, ".." is Level, and "../Goal/Mark" climbs to Level before going down again.
TEST_F(SceneFieldsTest, ResolvesRelativePathsAndPicksComponentsByType) {
    LoadOk(R"({"objects": [
        {"name": "Level", "children": [
            {"name": "Piece", "components": [
                {"type": "SceneProbe", "fields": {
                    "other": "../Goal", "levels": [".", "./Tip", "..", "../Goal/Mark"],
                    "peer": {"path": "../Goal", "type": "SceneProbe"}}}],
             "children": [{"name": "Tip"}]},
            {"name": "Goal", "components": [{"type": "SceneTarget"}, {"type": "SceneProbe"}],
             "children": [{"name": "Mark"}]}]}
    ]})");

    auto* piece = ComponentAt<SceneProbe>("Level/Piece");
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->other.Get(), world.Find("Level/Goal"));
    ASSERT_EQ(piece->levels.size(), 4u);
    EXPECT_EQ(piece->levels[0].Get(), world.Find("Level/Piece"));
    EXPECT_EQ(piece->levels[1].Get(), world.Find("Level/Piece/Tip"));
    EXPECT_EQ(piece->levels[2].Get(), world.Find("Level"));
    EXPECT_EQ(piece->levels[3].Get(), world.Find("Level/Goal/Mark"));
    // The object form of a reference gives path and type. SceneTarget comes first on Goal, so
    // taking its first component would yield the wrong one.
    EXPECT_EQ(piece->peer.Get(), ComponentAt<SceneProbe>("Level/Goal"));
}

TEST_F(SceneFieldsTest, ReachesObjectsKeptFromAnEarlierScene) {
    SceneObject* kept = world.CreateObject("Services");
    world.CreateObject("Tracker", kept);
    // Marking the parent is enough: Tracker is its child and is still found after the load.
    world.KeepAcrossLoads(kept);
    SceneLoadResult result;
    world.LoadScene([&](World& w) {
        result = SceneLoader::LoadFromString(w, R"({"objects": [
            {"name": "Probe", "components": [
                {"type": "SceneProbe", "fields": {"other": "Services/Tracker"}}]}]})");
    });
    ASSERT_TRUE(result.ok) << result.error;
    // Tracker does not appear in the loaded text, so the path must have been looked up in the
    // whole world and not just among the new objects.
    EXPECT_EQ(ComponentAt<SceneProbe>("Probe")->other.Get(), world.Find("Services/Tracker"));
}

TEST_F(SceneFieldsTest, BindingsCallTheirOperationWithTheArgument) {
    LoadOk(R"({"objects": [
        {"name": "Canvas", "children": [{"name": "Next", "components": [
            {"type": "SceneProbe", "fields": {"onClick": [
                {"target": "Manager", "component": "SceneTarget", "operation": "Ping"},
                {"target": "Manager", "component": "SceneTarget", "operation": "Say",
                 "argument": "right"},
                {"target": "Manager", "component": "SceneTarget", "operation": "Scale",
                 "argument": 0.5},
                {"target": "Manager", "component": "SceneTarget", "operation": "Toggle",
                 "argument": false},
                {"target": "Manager", "component": "SceneTarget", "operation": "Point",
                 "argument": "Canvas/Next"}]}}]}]},
        {"name": "Manager", "components": [{"type": "SceneTarget"}]}
    ]})");

    auto* next = ComponentAt<SceneProbe>("Canvas/Next");
    auto* manager = ComponentAt<SceneTarget>("Manager");
    ASSERT_NE(next, nullptr);
    ASSERT_EQ(next->onClick.size(), 5u);
    InvokeAll(next->onClick);
    // The argument takes the type of the operation's parameter. std::to_string prints six
    // decimals, hence 0.500000, and Point writes the path of the object it received, which shows
    // that its string was resolved to an object.
    EXPECT_THAT(manager->calls, ElementsAre("Ping", "Say right", "Scale 0.500000", "Toggle off",
                                            "Point Canvas/Next"));

    // The manager pointer must not be used from here on, since the next frame runs with its object
    // destroyed.
    world.Destroy(&manager->Object());
    loop.RunFrames(1);
    EXPECT_FALSE(next->onClick[0].Invoke()) << "a destroyed target is reported, not called";
}

}  // namespace
}  // namespace engine::testing
