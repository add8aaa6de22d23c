/*
 * Looks up text resources under a temporary assets root and derives device identifiers from a
 * temporary directory. Resource names are given without the .json ending and are resolved below a
 * Resources folder, first in added search roots and then in the main root. Those roots are shared
 * static state, so the fixture saves the main root and puts it back afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "bimbop/engine/platform/device.h"
#include "bimbop/engine/platform/resources.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class ResourcesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // directories.
        root = fs::temp_directory_path() / ("bimbop-resources-" + std::to_string(::getpid()));
        fs::create_directories(root / "Resources" / "Analytics");
        std::ofstream(root / "Resources" / "Analytics" / "Settings.json") << R"({"a":1})";
        std::ofstream(root / "secret.json") << "outside";
        previous = Resources::AssetsRoot();
        Resources::SetAssetsRoot(root);
    }
    void TearDown() override {
        Resources::SetAssetsRoot(previous);
        fs::remove_all(root);
    }
    fs::path root;
    fs::path previous;
};

TEST_F(ResourcesTest, LoadsByResourcesPathAndFindsNothingElsewhere) {
    EXPECT_EQ(Resources::LoadText("Analytics/Settings"), R"({"a":1})");
    // Both paths that climb with ".." lead to secret.json, which SetUp really creates, so nullopt
    // means the path was refused and not that the file was absent.
    for (const char* path :
         {"Analytics/Missing", "", "../secret", "Analytics/../../secret", "/etc/passwd"}) {
        EXPECT_EQ(Resources::LoadText(path), std::nullopt) << path;
    }
}

TEST_F(ResourcesTest, SearchRootsComeFirstAndTheRootStillAnswers) {
    const fs::path game = root / "game";
    fs::create_directories(game / "Resources" / "Analytics" / "Trackers");
    std::ofstream(game / "Resources" / "Analytics" / "Settings.json") << R"({"b":2})";
    std::ofstream(game / "Resources" / "Analytics" / "Trackers" / "Own.json") << "own";
    Resources::AddSearchRoot(game);
    EXPECT_EQ(Resources::LoadText("Analytics/Settings"), R"({"b":2})");
    EXPECT_EQ(Resources::LoadText("Analytics/Trackers/Own"), "own");
    // A name found in no root yields the path under the main root, not under the search root.
    EXPECT_EQ(Resources::FileOf("Analytics/Missing"),
              root / "Resources" / "Analytics" / "Missing.json");
    EXPECT_EQ(Resources::LoadText("../secret"), std::nullopt);
    // Search roots outlive the test object, so they are cleared here. The main root's own
    // Settings, hidden until now, is then found again.
    Resources::ClearSearchRoots();
    EXPECT_EQ(Resources::LoadText("Analytics/Settings"), R"({"a":1})");
}

TEST(DeviceTest, IdentifierIsStableAndNeverTheRawMachineId) {
    const fs::path dir =
        fs::temp_directory_path() / ("bimbop-device-" + std::to_string(::getpid()));
    const std::string first = MakeDeviceIdentifier(dir);
    EXPECT_EQ(MakeDeviceIdentifier(dir), first);
    EXPECT_GE(first.size(), 5u);
    std::ifstream machineId("/etc/machine-id");
    std::string raw;
    std::getline(machineId, raw);
    // On a system without the machine id file the line read is empty, and find would match an
    // empty string at 0.
    if (!raw.empty()) {
        EXPECT_EQ(first.find(raw), std::string::npos);
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace engine
