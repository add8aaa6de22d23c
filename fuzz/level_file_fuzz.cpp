// A level file of any text, included from a scene as the game's scene includes its levels:
// the load either builds it with its solution lines or fails with one message naming the
// level file, leaving the world as it was.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "engine/scene/scene_loader.h"
#include "fuzz_world.h"

namespace {

constexpr const char* kScene =
    R"({"objects": [{"name": "Levels", "children": [{"include": "levels/level.json"}]}]})";

// A folder of this process for the level file, made once.
const std::filesystem::path& LevelFolder() {
    static const std::filesystem::path folder = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "bimbop-level-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        std::filesystem::create_directory(std::filesystem::path(pattern) / "levels");
        return std::filesystem::path(pattern);
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::World& world = FuzzWorld::Instance().World();
    const std::filesystem::path level = LevelFolder() / "levels" / "level.json";
    std::ofstream(level, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    const engine::SceneLoadResult result =
        engine::SceneLoader::LoadFromString(world, kScene, LevelFolder() / "scene.json");
    if (result.ok) {
        FUZZ_CHECK(result.error.empty());
        FUZZ_CHECK(result.solutions.size() <= 1);
    } else {
        FUZZ_CHECK(result.error.find("level.json") != std::string::npos);
        FUZZ_CHECK(world.ObjectCount() == 0);
    }
    world.Clear();
    return 0;
}
