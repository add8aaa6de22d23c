/*
 * Builds the JSON scene that game tests run in and implements the launch that loads it.
 * GameSceneJson writes levels, manager and canvas as objects that refer to each other by path, and
 * the GameLaunch lookups rely on those same paths. The constructor opens the store and registers
 * the types, which has to happen before Load. Tests then press controls or solve puzzles and read
 * back the label or the analytics calls that the recording client kept.
 */
#include "game_fixture.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <variant>

namespace bimbop::testing {

namespace {

// Describes a button whose click runs one operation on the GameManager of object "Game". In
// nlohmann::json a braced list of string-keyed pairs becomes an object, and the extra braces
// around it make a one-element array, as "components" and "onClick" need.
nlohmann::json Control(std::string_view name, std::string_view operation) {
    return {
        {"name", name},
        {"components",
         {{{"type", "Button"},
           {"fields",
            {{"onClick",
              {{{"target", "Game"}, {"component", "GameManager"}, {"operation", operation}}}}}}}}}};
}

// A value of another type yields a marker instead of an exception, so a test comparing "key=value"
// texts fails with a readable difference.
std::string PropertyText(const sdk::PropertyValue& value) {
    if (const auto* text = std::get_if<std::string>(&value)) {
        return *text;
    }
    return "<not a string>";
}

}  // namespace

std::string GameSceneJson(const SceneSetup& setup) {
    nlohmann::json levels = nlohmann::json::array();
    nlohmann::json levelPaths = nlohmann::json::array();
    for (int i = 0; i < setup.levelCount; ++i) {
        // Names count from 1 while `i` and levelWithoutHint count from 0: i = 0 gives "Level1".
        const std::string name = "Level" + std::to_string(i + 1);
        nlohmann::json components = {{{"type", "SolvedPuzzle"}}};
        // An empty optional is unequal to every int, so by default each level gets its hint
        // reference. With levelWithoutHint = 2, "Level3" goes without, though it still has its
        // "Hint" child.
        if (setup.levelWithoutHint != i) {
            components.push_back(
                {{"type", "HintReferNceObject"}, {"fields", {{"hintObject", "./Hint"}}}});
        }
        const nlohmann::json level = {{"name", name},
                                      {"active", false},
                                      {"components", components},
                                      {"children", {{{"name", "Hint"}, {"active", false}}}}};
        if (setup.levelFolder.empty()) {
            levels.push_back(level);
        } else {
            const std::filesystem::path file =
                setup.levelFolder / ("level" + std::to_string(i + 1) + ".json");
            // The temporary stream is closed at the end of this statement, so the file is complete
            // before anything reads the include. The folder must already exist, since ofstream
            // creates no directories.
            std::ofstream(file) << level.dump();
            levels.push_back({{"include", file.string()}});
        }
        levelPaths.push_back("Levels/" + name);
    }
    nlohmann::json objects = nlohmann::json::array();
    if (setup.bootstrap) {
        objects.push_back(
            {{"name", "Bootstrap"}, {"components", {{{"type", "AmplitudeInitilization"}}}}});
    }
    // The paths name objects that come later in the list. The tracker is parsed as JSON, so a
    // string needs its own quotes inside the text; malformed text throws here.
    objects.push_back({{"name", "Game"},
                       {"components",
                        {{{"type", "GameManager"},
                          {"fields",
                           {{"GameWinPanel", "Canvas/WinPanel"},
                            {"hintObject", "Canvas/HintPanel"},
                            {"levels", levelPaths},
                            {"levelText", {{"path", "Canvas/LevelLabel"}, {"type", "Text"}}},
                            {"myGameTracker", nlohmann::json::parse(setup.tracker)}}}}}}});
    objects.push_back({{"name", "Levels"}, {"children", levels}});
    // Control looks for buttons directly under the canvas and in the win and hint panels. A button
    // placed elsewhere needs its parent added there.
    objects.push_back(
        {{"name", "Canvas"},
         {"children",
          {{{"name", "LevelLabel"}, {"components", {{{"type", "Text"}}}}},
           {{"name", "WinPanel"}, {"active", false}, {"children", {Control("Next", "GameStart")}}},
           {{"name", "HintPanel"},
            {"active", false},
            {"children", {Control("Close", "CloseHint")}}},
           {{"name", "Map"},
            {"active", false},
            {"components",
             {{{"type", "ActiveSwitch"}},
              {{"type", "LevelMap"},
               {"fields",
                {{"content", "./Content"},
                 {"columns", 2},
                 {"viewTop", 240},
                 {"viewBottom", -240},
                 {"onPlay",
                  {{{"target", "Canvas/Map"},
                    {"component", "ActiveSwitch"},
                    {"operation", "Hide"}}}}}}}}},
            {"children", {{{"name", "Content"}}}}},
           Control("Start", "GameStart"),
           Control("Hint", "WatchAdHint"),
           Control("Home", "BackToMainPage")}}});
    return nlohmann::json{{"objects", objects}}.dump();
}

GameLaunch::GameLaunch(const std::filesystem::path& dataDir)
    : store_(engine::StoredSettings::Open(dataDir)), world_(clock_), loop_(world_, clock_) {
    // The world gets a plain pointer and the launch keeps ownership. It is set before a scene is
    // loaded, so components find the store from the start.
    world_.SetStore(store_.get());
    engine::ComponentRegistry& registry = engine::ComponentRegistry::Instance();
    engine::RegisterUiComponents(registry);
    RegisterGameComponents({services.View(), advertising});
    registry.Register<SolvedPuzzle>();
    // Makes Solve callable by name, as the bindings in a scene call operations.
    engine::OperationRegistry::Instance().Register("Solve", &SolvedPuzzle::Solve);
}

// The world goes first: its components hold references to the clients and the store.
GameLaunch::~GameLaunch() = default;

// The callback fills `result` by reference, and it is checked as soon as LoadScene returns. A
// failed ASSERT leaves only this function; the calling test goes on.
void GameLaunch::Load(const SceneSetup& setup) {
    engine::SceneLoadResult result;
    world_.LoadScene([&](engine::World& world) {
        result = engine::SceneLoader::LoadFromString(world, GameSceneJson(setup), "game.json");
    });
    ASSERT_TRUE(result) << result.error;
}

void GameLaunch::ReleaseHeldEvents() {
    ASSERT_TRUE(services.appsFlyer.DeliverConversionDataSuccess(R"({"media_source":"test"})"));
    RunFrames(30);
}

engine::SceneObject& GameLaunch::Object(std::string_view path) const {
    engine::SceneObject* object = world_.Find(path);
    // Throwing with the path makes a wrong name fail at the lookup, not later on a null pointer.
    if (object == nullptr) {
        throw std::runtime_error("no object at '" + std::string(path) + "'");
    }
    return *object;
}

engine::Button& GameLaunch::Control(std::string_view name) const {
    // The first match wins: "Close" misses under the first two parents and is found as
    // "Canvas/HintPanel/Close". The name must belong to an object with a Button, as the component
    // is dereferenced unchecked.
    for (const char* parent : {"Canvas/", "Canvas/WinPanel/", "Canvas/HintPanel/"}) {
        if (engine::SceneObject* object = world_.Find(parent + std::string(name))) {
            return *object->GetComponent<engine::Button>();
        }
    }
    throw std::runtime_error("no control '" + std::string(name) + "'");
}

SolvedPuzzle& GameLaunch::Puzzle(int level) const {
    // Takes a 0-based level, so Puzzle(0) is the one on "Level1".
    return *Object("Levels/Level" + std::to_string(level + 1)).GetComponent<SolvedPuzzle>();
}

GameManager& GameLaunch::Manager() const {
    return *Object("Game").GetComponent<GameManager>();
}

std::string GameLaunch::Label() const {
    return Object("Canvas/LevelLabel").GetComponent<engine::Text>()->GetText();
}

std::vector<std::vector<std::string>> GameLaunch::AmplitudeEvents(std::string_view name) const {
    std::vector<std::vector<std::string>> events;
    for (const sdk::RecordedCall& call : services.amplitude.Log().CallsOf("logEvent")) {
        if (std::get<std::string>(call.arguments[0]) != name) {
            continue;
        }
        std::vector<std::string> properties;
        // An event without a property map still adds an empty list, so the outer size stays the
        // number of events with that name. Each logEvent call must have recorded two arguments,
        // the first a string.
        if (const auto* map = std::get_if<sdk::Properties>(&call.arguments[1])) {
            for (const sdk::Property& property : *map) {
                properties.push_back(property.key + "=" + PropertyText(property.value));
            }
        }
        events.push_back(std::move(properties));
    }
    return events;
}

// Uses the same recorded calls without filtering, which shows the order between events of
// different names.
std::vector<std::string> GameLaunch::AmplitudeEventNames() const {
    std::vector<std::string> names;
    for (const sdk::RecordedCall& call : services.amplitude.Log().CallsOf("logEvent")) {
        names.push_back(std::get<std::string>(call.arguments[0]));
    }
    return names;
}

}  // namespace bimbop::testing
