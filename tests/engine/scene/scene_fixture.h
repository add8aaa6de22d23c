/*
 * Supplies the components, registrations and fixture that the scene tests share. Before each test
 * SetUp registers the types under the names used in scene files and empties the journal. A test
 * then loads text directly with LoadOk, or puts files in the temporary folder with Write when
 * includes are involved, and finds the results with ComponentAt. What happened is read back from
 * the journal for lifecycle hooks and from SceneTarget::calls for operations.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/operations.h"
#include "engine/core/world_fixture.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/scene_loader.h"
#include "support/temp_dir.h"

namespace engine::testing {

/// Lifecycle calls of the scene test components, as "<object>.<hook>".
inline std::vector<std::string>& SceneJournal() {
    // One list serves the whole test process, so entries outlive a test until SetUp clears them.
    static std::vector<std::string> journal;
    return journal;
}

enum class Mood { Calm, Angry, Sleepy };

/// Holds one field of every kind a scene can set, and notes its lifecycle.
class SceneProbe : public Component {
    // This string is what a scene file gives as the component's "type".
    ENGINE_COMPONENT("SceneProbe")
  public:
    bool flag = false;
    int count = 0;
    float speed = 0;
    std::string label;
    Vector2 offset;
    Vector3 point;
    Color tint;
    Mood mood = Mood::Calm;
    Handle<SceneObject> other;
    Handle<SceneProbe> peer;
    std::vector<Handle<SceneObject>> levels;
    std::vector<Handle<SceneProbe>> peers;
    std::vector<Binding> onClick;

    float Weight() const { return weight_; }
    // Values below zero are stored as 0, so -3 gives 0 while 2.5 stays 2.5.
    void SetWeight(float weight) { weight_ = weight < 0 ? 0 : weight; }

  protected:
    // The count is written into the entry so that a test can tell whether fields were set before
    // Awake: a file value of 3 must give "awake count=3", not 0.
    void Awake() override { Note("awake count=" + std::to_string(count)); }
    void OnEnable() override { Note("enable"); }
    void OnDisable() override { Note("disable"); }
    void OnDestroy() override { Note("destroy"); }

  private:
    void Note(const std::string& hook) { SceneJournal().push_back(Object().Name() + "." + hook); }
    float weight_ = 0;
};

/// Records the operations that bindings call on it.
class SceneTarget : public Component {
    ENGINE_COMPONENT("SceneTarget")
  public:
    std::vector<std::string> calls;

    void Ping() { calls.push_back("Ping"); }
    void Say(const std::string& text) { calls.push_back("Say " + text); }
    void Scale(float by) { calls.push_back("Scale " + std::to_string(by)); }
    void Toggle(bool on) { calls.push_back(on ? "Toggle on" : "Toggle off"); }
    // The object is dereferenced at once, so a binding to this operation needs an argument that
    // names an existing object.
    void Point(SceneObject* object) { calls.push_back("Point " + object->Path()); }

  protected:
    void Awake() override { SceneJournal().push_back(Object().Name() + ".awake"); }
};

// Runs again for each test in the same process, so the registries have to accept a type or name
// they already hold.
inline void RegisterSceneTestTypes() {
    // These names let a file write "Sleepy" for the enum value.
    EnumNames<Mood>::Set({{"Calm", Mood::Calm}, {"Angry", Mood::Angry}, {"Sleepy", Mood::Sleepy}});
    ComponentRegistry::Instance()
        .Register<SceneProbe>()
        .Field("flag", &SceneProbe::flag)
        .Field("count", &SceneProbe::count)
        .Field("speed", &SceneProbe::speed)
        .Field("label", &SceneProbe::label)
        .Field("offset", &SceneProbe::offset)
        .Field("point", &SceneProbe::point)
        .Field("tint", &SceneProbe::tint)
        .Field("mood", &SceneProbe::mood)
        .Field("other", &SceneProbe::other)
        .Field("peer", &SceneProbe::peer)
        .Field("levels", &SceneProbe::levels)
        .Field("peers", &SceneProbe::peers)
        .Field("onClick", &SceneProbe::onClick)
        .Setter("weight", &SceneProbe::SetWeight);
    ComponentRegistry::Instance().Register<SceneTarget>();
    auto& operations = OperationRegistry::Instance();
    operations.Register("Ping", &SceneTarget::Ping);
    operations.Register("Say", &SceneTarget::Say);
    operations.Register("Scale", &SceneTarget::Scale);
    operations.Register("Toggle", &SceneTarget::Toggle);
    operations.Register("Point", &SceneTarget::Point);
}

/// A world, the test component types and a temporary folder for scene files.
class SceneTest : public WorldTest {
  protected:
    void SetUp() override {
        RegisterSceneTestTypes();
        SceneJournal().clear();
    }

    /// Writes `text` to `relative` under the temporary folder and returns the full path.
    std::filesystem::path Write(const std::string& relative, const std::string& text) {
        const std::filesystem::path file = dir.Path() / relative;
        std::filesystem::create_directories(file.parent_path());
        // Binary mode keeps line ends as given. The unnamed stream is closed at the end of the
        // statement, so the file is complete before its path is handed out.
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }

    /// Loads the scene text, failing the test (with the message) when the load fails.
    SceneLoadResult LoadOk(const std::string& text) {
        SceneLoadResult result = SceneLoader::LoadFromString(world, text);
        // EXPECT is used because ASSERT cannot return from a function with a result; the test goes
        // on after a failed load.
        EXPECT_TRUE(result.ok) << result.error;
        return result;
    }

    template <typename T>
    T* ComponentAt(std::string_view path) {
        // Only a missing object is reported here. Whether it carries a T is left to the caller to
        // check.
        SceneObject* object = world.Find(path);
        EXPECT_NE(object, nullptr) << "no object " << path;
        return object == nullptr ? nullptr : object->GetComponent<T>();
    }

    // Belongs to the fixture object, which is created anew for each test, so files from one test
    // are not seen by another.
    TempDir dir;
};

}  // namespace engine::testing
