// A scene file read again is parsed once per process, but only while its text stays the same.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/scene/scene_document.h"
#include "support/temp_dir.h"

namespace engine::scene_detail {
namespace {

void Write(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

TEST(SceneDocumentTest, AFileReadAgainGivesItsCurrentTextWhetherChangedOrBroken) {
    engine::testing::TempDir dir;
    const auto file = dir.Path() / "level.json";
    // Same length each time, written at once: neither size nor time tells the versions apart.
    const char* versions[] = {R"({"name": "A"})", R"({"name": "B"})", R"({"name": "A"})"};
    for (const char* text : versions) {
        Write(file, text);
        for (int read = 0; read < 2; ++read) {
            const auto document = ReadSceneFile(file, "level.json");
            ASSERT_TRUE(document) << document.error();
            EXPECT_EQ(*document, nlohmann::json::parse(text));
        }
    }
    Write(file, R"({"name": )");
    const auto broken = ReadSceneFile(file, "level.json");
    EXPECT_FALSE(broken);
    EXPECT_NE(broken.error().find("level.json:1:"), std::string::npos) << broken.error();
}

}  // namespace
}  // namespace engine::scene_detail
