/*
 * Feeds broken scenes to the loader and checks the exact message each one gives and that the world
 * is left as it was. A case holds the scene text and further files; the test writes them to a
 * folder, loads the scene and compares the error after putting the folder's real path into the
 * expected text. Messages name the file and, where they apply, the object path, component and
 * field, so a change of wording in the loader has to be matched in the table.
 */
#include <gmock/gmock.h>

#include <map>

#include "scene_fixture.h"
#include "support/param_names.h"

namespace engine::testing {
namespace {

struct ErrorCase {
    // Also the text that stands for the case in test output, through PrintTo below.
    const char* what;
    // Written out as scene.json; it need not be valid JSON.
    std::string scene;
    // Further files by path under the scene's folder.
    std::map<std::string, std::string> files;
    // "{dir}" stands for the scene's folder.
    std::string message;
};

// Googletest finds this by argument-dependent lookup and prints the short text instead of the
// bytes of the struct.
void PrintTo(const ErrorCase& c, std::ostream* out) {
    *out << c.what;
}

class SceneErrorTest : public SceneTest, public ::testing::WithParamInterface<ErrorCase> {};

std::string ReplaceDir(std::string text, const std::string& dir) {
    // Searches from the start after each replacement, so the loop ends only if dir itself doesn't
    // contain the marker, whose length is the 5 below. With dir /t, "{dir}/a -> {dir}/b" becomes
    // "/t/a -> /t/b".
    for (std::size_t at = text.find("{dir}"); at != std::string::npos; at = text.find("{dir}")) {
        text.replace(at, 5, dir);
    }
    return text;
}

TEST_P(SceneErrorTest, FailsWithOneMessageAndLeavesTheWorldUnchanged) {
    const ErrorCase& c = GetParam();
    world.CreateObject("Before")->AddComponent<SceneTarget>();
    // Drops the calls made while setting up "Before", so the emptiness check further down is about
    // the load alone.
    SceneJournal().clear();
    for (const auto& [path, text] : c.files) {
        Write(path, text);
    }
    const auto scene = Write("scene.json", c.scene);

    const SceneLoadResult result = SceneLoader::Load(world, scene);

    EXPECT_FALSE(result.ok);
    // The whole string has to match. generic_string uses forward slashes, like the paths in the
    // table.
    EXPECT_EQ(result.error, ReplaceDir(c.message, dir.Path().generic_string()));
    // The one object is "Before". Several cases fail at a later object or inside an include, and
    // the objects described ahead of the error must not stay behind.
    EXPECT_EQ(world.ObjectCount(), 1u);
    EXPECT_NE(world.Find("Before"), nullptr);
    EXPECT_TRUE(SceneJournal().empty()) << "a failed load made a lifecycle call";
    EXPECT_TRUE(result.roots.empty());
    EXPECT_TRUE(result.solutions.empty());
}

// A root "A" with one probe whose fields are `fields`, and a root "B" without components.
std::string Probe(const std::string& fields) {
    // The fields text goes in as raw JSON and must be a complete object. B carries a SceneTarget,
    // which the bindings use, and no SceneProbe, which the 'peer' case depends on.
    return R"({"objects": [{"name": "A", "components": [{"type": "SceneProbe", "fields": )" +
           fields + R"(}]}, {"name": "B", "components": [{"type": "SceneTarget"}]}]})";
}

// Builds the deeply nested scene. Each copy there is 27 characters and opens two levels, after 13
// characters that open the first two. So 99 copies reach level 200 at column 13 + 99 * 27 = 2686,
// and the brace at column 2687 is the first one too deep.
std::string Repeated(const std::string& text, int times) {
    std::string repeated;
    for (int i = 0; i < times; ++i) {
        repeated += text;
    }
    return repeated;
}

// Includes levels/a.json, which a case supplies, breaks or leaves out. Messages call the included
// object by its name once it is read, as in 'Levels/A', and by its index, 'Levels/[0]', when the
// file can't be found.
const std::string kLevels =
    R"({"objects": [{"name": "Levels", "children": [{"include": "levels/a.json"}]}]})";

// An entry gives the case name, the scene, the further files and the message. Object paths use an
// index where a name is missing: the second child of A without one is 'A/[1]'. An error inside an
// included file names that file but keeps the object path from the outer scene, as in 'Levels/A'.
std::vector<ErrorCase> Cases() {
    // Left open after the operation key: a case appends the quoted name, an argument if it has
    // one, and the closing }]}.
    static const std::string binding =
        R"({"onClick": [{"target": "B", "component": "SceneTarget", "operation": )";
    return {
        {"unreadable JSON names the line and column",
         "{\"objects\": [\n  {\"name\": \"A\",}\n]}",
         {},
         "{dir}/scene.json:2:16: invalid JSON: syntax error while parsing object key - "
         "unexpected '}'; expected string literal"},
        {"not a scene",
         "[]",
         {},
         "{dir}/scene.json: expected a scene object with 'objects', got an array of 0"},
        {"unknown component type",
         R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Nope"}]}]}]})",
         {},
         "{dir}/scene.json: object 'A/B': unknown component type 'Nope'"},
        {"unknown field",
         Probe(R"({"cuont": 1})"),
         {},
         "{dir}/scene.json: object 'A': component 'SceneProbe': unknown field 'cuont'"},
        {"fraction for an integer",
         Probe(R"({"count": 1.5})"),
         {},
         "{dir}/scene.json: object 'A': component 'SceneProbe': field 'count': expected an "
         "integer, got number"},
        {"integer out of range",
         Probe(R"({"count": 3000000000})"),
         {},
         "{dir}/scene.json: object 'A': component 'SceneProbe': field 'count': integer "
         "3000000000 does not fit in 32 bits"},
        {"string for a boolean",
         Probe(R"({"flag": "yes"})"),
         {},
         "{dir}/scene.json: object 'A': component 'SceneProbe': field 'flag': expected a "
         "boolean, got string"},
        {"bad colour digit",
         Probe(R"({"tint": "#12345G"})"),
         {},
         "{dir}/scene.json: object 'A': component 'SceneProbe': field 'tint': colour '#12345G' "
         "has a digit that is not hexadecimal"},
        {"unknown enum name",
         Probe(R"({"mood": "Happy"})"),
         {},
         "{dir}/scene.json: object 'A': component 'SceneProbe': field 'mood': 'Happy' is not "
         "one of Calm, Angry, Sleepy"},
        {"short vector",
         Probe(R"({"point": [1]})"),
         {},
         "{dir}/scene.json: object 'A': component 'SceneProbe': field 'point': expected [x, y, "
         "z] or [x, y], got an array of 1"},
        {"bad list item",
         Probe(R"({"levels": ["A", 3]})"),
         {},
         "{dir}/scene.json: object 'A': component 'SceneProbe': field 'levels': item 1: "
         "expected an object path or null, got number"},
        {"dangling reference",
         Probe(R"({"other": "A/Missing"})"),
         {},
         "{dir}/scene.json: object 'A': component 'SceneProbe': field 'other': no object at "
         "path 'A/Missing'"},
        {"relative path above the root",
         Probe(R"({"other": "../.."})"),
         {},
         "{dir}/scene.json: object 'A': component 'SceneProbe': field 'other': path '../..' "
         "from 'A' goes above the scene root"},
        {"object without the referenced component",
         Probe(R"({"peer": "B"})"),
         {},
         "{dir}/scene.json: object 'A': component 'SceneProbe': field 'peer': object 'B' has no "
         "component of type 'SceneProbe'"},
        {"ambiguous path",
         R"({"objects": [{"name": "Twin"}, {"name": "Twin"}, {"name": "A", "components": [
            {"type": "SceneProbe", "fields": {"other": "Twin"}}]}]})",
         {},
         "{dir}/scene.json: object 'A': component 'SceneProbe': field 'other': path 'Twin' "
         "names more than one object"},
        {"unknown operation",
         Probe(binding + R"("Pong"}]})"),
         {},
         "{dir}/scene.json: object 'A': component 'SceneProbe': field 'onClick': item 0: "
         "component type 'SceneTarget' has no operation 'Pong'"},
        {"wrong argument kind",
         Probe(binding + R"("Scale", "argument": "big"}]})"),
         {},
         "{dir}/scene.json: object 'A': component 'SceneProbe': field 'onClick': item 0: "
         "operation 'SceneTarget.Scale' takes a float argument, got string"},
        {"argument for an operation without one",
         Probe(binding + R"("Ping", "argument": 1}]})"),
         {},
         "{dir}/scene.json: object 'A': component 'SceneProbe': field 'onClick': item 0: "
         "operation 'SceneTarget.Ping' takes no argument, got number"},
        {"binding to a component the target lacks",
         Probe(
             R"({"onClick": [{"target": "A", "component": "SceneTarget", "operation": "Ping"}]})"),
         {},
         "{dir}/scene.json: object 'A': component 'SceneProbe': field 'onClick': item 0: "
         "binding target: object 'A' has no component of type 'SceneTarget'"},
        {"bad transform value",
         R"({"objects": [{"name": "A", "transform": {"position": "up"}}]})",
         {},
         "{dir}/scene.json: object 'A': transform: field 'position': expected [x, y, z] or [x, "
         "y], got string"},
        {"unknown transform field",
         R"({"objects": [{"name": "A", "transform": {"size": 1}}]})",
         {},
         "{dir}/scene.json: object 'A': transform: unknown field 'size'"},
        {"unknown object member",
         R"({"objects": [{"name": "A", "chidren": []}]})",
         {},
         "{dir}/scene.json: object 'A': unknown member 'chidren'"},
        {"object without a name",
         R"({"objects": [{"name": "A", "children": [{"name": "B"}, {}]}]})",
         {},
         "{dir}/scene.json: object 'A/[1]': missing member 'name'"},
        {"solution outside a level file",
         R"({"objects": [{"name": "A", "solution": []}]})",
         {},
         "{dir}/scene.json: object 'A': unknown member 'solution'"},
        {"include cycle",
         kLevels,
         {{"levels/a.json", R"({"name": "A", "children": [{"include": "b.json"}]})"},
          {"levels/b.json", R"({"name": "B", "children": [{"include": "a.json"}]})"}},
         "{dir}/levels/b.json: object 'Levels/A/B/[0]': include 'a.json': include cycle: "
         "{dir}/levels/a.json -> {dir}/levels/b.json -> {dir}/levels/a.json"},
        {"scene including itself",
         R"({"objects": [{"include": "scene.json"}]})",
         {},
         "{dir}/scene.json: object '[0]': include 'scene.json': include cycle: {dir}/scene.json "
         "-> {dir}/scene.json"},
        {"missing include",
         kLevels,
         {},
         "{dir}/scene.json: object 'Levels/[0]': include 'levels/a.json': no such file "
         "'{dir}/levels/a.json'"},
        {"unreadable included JSON",
         kLevels,
         {{"levels/a.json", "{\"name\": \"A\"\n\"x\"}"}},
         "{dir}/levels/a.json:2:3: invalid JSON: syntax error while parsing object - unexpected "
         "string literal; expected '}'"},
        {"error inside an included file",
         kLevels,
         {{"levels/a.json",
           R"({"name": "A", "components": [{"type": "SceneProbe", "fields": {"count": "1"}}]})"}},
         "{dir}/levels/a.json: object 'Levels/A': component 'SceneProbe': field 'count': "
         "expected an integer, got string"},
        {"solution that is not script lines",
         kLevels,
         {{"levels/a.json", R"({"name": "A", "solution": "tap"})"}},
         "{dir}/levels/a.json: object 'Levels/A': member 'solution': expected an array of script "
         "lines (strings)"},
        {"number past the range of a double, named by object and member",
         R"({"objects": [{"name": "A", "children": [{"name": "B", "components": )"
         R"([{"type": "SceneProbe", "fields": {"ratio": 1e999}}]}]}]})",
         {},
         "{dir}/scene.json: object 'A/B': field 'components[0].fields.ratio': the number 1e999 "
         "is out of range"},
        {"objects nested 50000 deep, refused at the first level too deep",
         R"({"objects": [)" + Repeated(R"({"name": "A", "children": [)", 50'000) + "]}",
         {},
         "{dir}/scene.json:1:2687: nests deeper than 200 levels of arrays and objects"},
        {"wrong move that is not script lines",
         kLevels,
         {{"levels/a.json", R"({"name": "A", "wrongMove": [1]})"}},
         "{dir}/levels/a.json: object 'Levels/A': member 'wrongMove': expected an array of script "
         "lines (strings)"},
    };
}

// Every entry runs as a test of its own, so one wrong message doesn't hide the rest. Cases() is
// called when googletest registers the tests, after globals such as kLevels are built.
INSTANTIATE_TEST_SUITE_P(EveryKind, SceneErrorTest, ::testing::ValuesIn(Cases()),
                         testing_support::PrintedName());

}  // namespace
}  // namespace engine::testing
