// The scene reader and builder on any scene text: a load either builds the scene or fails
// with one message naming the file, leaving the world as it was.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/scene/scene_loader.h"
#include "fuzz_world.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::World& world = FuzzWorld::Instance().World();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const engine::SceneLoadResult result =
        engine::SceneLoader::LoadFromString(world, text, "/fuzz/scene.json");
    if (result.ok) {
        FUZZ_CHECK(result.error.empty());
    } else {
        FUZZ_CHECK(result.error.starts_with("/fuzz/scene.json"));
        FUZZ_CHECK(world.ObjectCount() == 0);
    }
    world.Clear();
    return 0;
}
