/*
 * Times the scene loader on generated JSON: once for a whole scene of 300 objects and once for a
 * single level rebuilt in a loaded world. WriteScene registers the component types and the
 * operation that the JSON names, then writes the main scene and its level files to a temporary
 * folder. The benchmarks read them from there through SceneLoader and remove the folder when they
 * are done. The names in the generated text must agree with the registered ones and with the
 * object paths.
 */
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/operations.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/scene_loader.h"

namespace {

using namespace engine;

// A puzzle-like piece: scalars, a vector, a colour, references and a binding list.
class Piece : public Component {
    ENGINE_COMPONENT("BenchPiece")
  public:
    int count = 0;
    float speed = 0;
    std::string answer;
    Vector3 endPoint;
    Color tint;
    Handle<SceneObject> target;
    Handle<Piece> partner;
    std::vector<Binding> onClick;
    // Empty on purpose of the binding: it gives the onClick entries an operation to refer to, with
    // no work of its own.
    void Check() {}
};

// A level manager holding the list of level objects.
class Levels : public Component {
    ENGINE_COMPONENT("BenchLevels")
  public:
    std::vector<Handle<SceneObject>> levels;
};

// The field names here are the keys used under "fields" in the generated JSON, and "Check" is the
// operation its bindings name, so a rename has to be made in both places.
void Register() {
    ComponentRegistry::Instance()
        .Register<Piece>()
        .Field("count", &Piece::count)
        .Field("speed", &Piece::speed)
        .Field("answer", &Piece::answer)
        .Field("endPoint", &Piece::endPoint)
        .Field("tint", &Piece::tint)
        .Field("target", &Piece::target)
        .Field("partner", &Piece::partner)
        .Field("onClick", &Piece::onClick);
    ComponentRegistry::Instance().Register<Levels>().Field("levels", &Levels::levels);
    OperationRegistry::Instance().Register("Check", &Piece::Check);
}

constexpr int kLevels = 10;
constexpr int kPiecesPerLevel = 28;

// One level file: the level object and 28 pieces that reference each other and bind to the
// level's first piece. 29 objects.
std::string LevelFile(int level) {
    const std::string root = "Game/Levels/Level" + std::to_string(level);
    std::string text = "{\"name\": \"Level" + std::to_string(level) +
                       "\", \"active\": false, \"solution\": [\"tap " + root +
                       "/Piece0\"], \"children\": [";
    for (int i = 0; i < kPiecesPerLevel; ++i) {
        // The pieces form a ring: Piece0 refers to Piece1, and Piece27 wraps round to Piece0,
        // since (27 + 1) % 28 is 0. Without the remainder the last piece would name a Piece28 that
        // is not in the file.
        const std::string partner = "Piece" + std::to_string((i + 1) % kPiecesPerLevel);
        // The same neighbour is named twice, by a path relative to the piece for "target" and by a
        // full path from the root for "partner". The comma goes before all pieces but the first,
        // so the array has no trailing comma.
        text += std::string(i == 0 ? "" : ",") + "{\"name\": \"Piece" + std::to_string(i) +
                "\", \"transform\": {\"position\": [" + std::to_string(i) +
                ", 1.5], \"scale\": 0.8}, \"components\": [{\"type\": \"BenchPiece\", "
                "\"fields\": {\"count\": 3, \"speed\": 2.5, \"answer\": \"seven\", "
                "\"endPoint\": [1, 2, 0], \"tint\": \"#FF8000FF\", \"target\": \"../" +
                partner + "\", \"partner\": \"" + root + "/" + partner +
                "\", \"onClick\": [{\"target\": \"" + root +
                "/Piece0\", \"component\": \"BenchPiece\", \"operation\": \"Check\"}]}}]}";
    }
    return text + "]}";
}

// The main scene: a game object with the level list, the levels (by include) and a canvas
// of panels, 300 objects in all.
std::string MainScene() {
    // The total is 10 levels of 29 objects, 290, plus Game, Levels, Canvas, EventSystem, three
    // panels and three labels, which makes 300.
    std::string levels;
    std::string includes;
    for (int level = 0; level < kLevels; ++level) {
        levels += std::string(level == 0 ? "" : ",") + "\"Game/Levels/Level" +
                  std::to_string(level) + "\"";
        // These paths must match the files that WriteScene puts beside scene.json; the file names
        // are lower case, while the level objects are called Level0 to Level9.
        includes += std::string(level == 0 ? "" : ",") + "{\"include\": \"levels/level" +
                    std::to_string(level) + ".json\"}";
    }
    std::string panels;
    for (int i = 0; i < 3; ++i) {
        panels += std::string(i == 0 ? "" : ",") + "{\"name\": \"Panel" + std::to_string(i) +
                  "\", \"children\": [{\"name\": \"Label\"}]}";
    }
    return "{\"objects\": [{\"name\": \"Game\", \"components\": [{\"type\": \"BenchLevels\", "
           "\"fields\": {\"levels\": [" +
           levels + "]}}], \"children\": [{\"name\": \"Levels\", \"children\": [" + includes +
           "]}]}, {\"name\": \"Canvas\", \"children\": [" + panels +
           "]}, {\"name\": \"EventSystem\"}]}";
}

// Writes the main scene and its level files into a fresh folder and returns it.
std::filesystem::path WriteScene() {
    Register();
    // The process id keeps benchmark processes that run at the same time out of each other's
    // folder.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("bimbop-bench-scene-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "levels");
    for (int level = 0; level < kLevels; ++level) {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before anything loads it.
        std::ofstream(dir / "levels" / ("level" + std::to_string(level) + ".json"))
            << LevelFile(level);
    }
    std::ofstream(dir / "scene.json") << MainScene();
    return dir;
}

void BM_Load300ObjectScene(benchmark::State& state) {
    const std::filesystem::path dir = WriteScene();

    ManualClock clock;
    std::size_t objects = 0;
    for (auto _ : state) {
        // A new world per iteration, so that a load does not meet the objects of the one before;
        // building the world is part of the timed work.
        World world(clock);
        const SceneLoadResult result = SceneLoader::Load(world, dir / "scene.json");
        if (!result.ok) {
            state.SkipWithError(result.error.c_str());
            break;
        }
        // Must be read before the empty scene below replaces the loaded one.
        objects = world.ObjectCount();
        // Switching to the empty scene is kept out of the figure; the world's own destructor runs
        // after timing resumes.
        state.PauseTiming();
        world.LoadScene([](World&) {});
        state.ResumeTiming();
    }
    state.counters["objects"] = static_cast<double>(objects);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_Load300ObjectScene)->Unit(benchmark::kMillisecond);

// A played level of that scene built again from its file, the level list re-pointed; the old
// level's end-of-frame destroy is timed too.
void BM_Rebuild29ObjectLevel(benchmark::State& state) {
    const std::filesystem::path dir = WriteScene();
    ManualClock clock;
    World world(clock);
    if (const SceneLoadResult result = SceneLoader::Load(world, dir / "scene.json"); !result.ok) {
        state.SkipWithError(result.error.c_str());
        return;
    }
    for (auto _ : state) {
        // Looked up again in each iteration, because the rebuild replaces the level object and the
        // old pointer must not be used after the frame below.
        SceneObject* level = world.Find("Game/Levels/Level4");
        const SceneRebuildResult rebuilt = SceneLoader::Rebuild(world, *level);
        if (!rebuilt.error.empty()) {
            state.SkipWithError(rebuilt.error.c_str());
            break;
        }
        // Ends the old level's life; without a frame here, replaced levels would pile up from one
        // iteration to the next.
        world.Frame();
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_Rebuild29ObjectLevel)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
