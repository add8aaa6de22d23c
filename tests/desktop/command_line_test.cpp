/*
 * Checks two things settled when the desktop program starts: the window size read from text, and
 * the data directory, both where it lies and how it is made. The directory tests change the
 * process environment and the real file system, so a guard restores each variable and the files
 * live in a temporary directory.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "app/desktop/data_directory.h"
#include "app/desktop/window_size.h"
#include "support/temp_dir.h"

namespace app::desktop {
namespace {

// Both bounds are inclusive: 64 and 8192 pass, 63 and 8193 do not. A capital X is accepted, while
// signs, spaces and a third number are refused.
TEST(WindowSizeTest, ReadsWidthByHeightWithinBounds) {
    struct Case {
        const char* text;
        std::optional<std::pair<int, int>> size;
    };
    const Case cases[] = {{"540x960", std::pair{540, 960}}, {"500X1100", std::pair{500, 1100}},
                          {"64x8192", std::pair{64, 8192}}, {"63x960", std::nullopt},
                          {"540x8193", std::nullopt},       {"540", std::nullopt},
                          {"x960", std::nullopt},           {"540x960x2", std::nullopt},
                          {"-540x960", std::nullopt},       {"540 x 960", std::nullopt}};
    for (const Case& c : cases) {
        const std::optional<WindowSize> size = ParseWindowSize(c.text);
        // Once both sides agree on having a value, the check of the parsed size also covers
        // reading the expected one.
        ASSERT_EQ(size.has_value(), c.size.has_value()) << c.text;
        if (size) {
            EXPECT_EQ(size->width, c.size->first) << c.text;
            EXPECT_EQ(size->height, c.size->second) << c.text;
        }
    }
}

// Sets an environment variable for one test and puts the old value back afterwards.
class EnvironmentGuard {
  public:
    // A null value unsets the variable. The name is kept as a bare pointer, so it must outlive the
    // guard, as a string literal does.
    EnvironmentGuard(const char* name, const char* value) : name_(name) {
        // The old value is copied because setenv may invalidate the pointer that getenv returned.
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    // A variable that was not set before is removed again, which is different from leaving it set
    // but empty.
    ~EnvironmentGuard() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }
    // A copy would put the old value back a second time, possibly over a later change.
    EnvironmentGuard(const EnvironmentGuard&) = delete;
    EnvironmentGuard& operator=(const EnvironmentGuard&) = delete;

  private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DataDirectoryTest, FollowsXdgDataHomeThenHome) {
    const EnvironmentGuard home("HOME", "/home/player");
    {
        // The inner scope ends this guard before the next case sets the same variable.
        const EnvironmentGuard xdg("XDG_DATA_HOME", "/data/xdg");
        EXPECT_EQ(DefaultDataDirectory(), "/data/xdg/bimbop");
    }
    {
        const EnvironmentGuard xdg("XDG_DATA_HOME", "relative/xdg");
        EXPECT_EQ(DefaultDataDirectory(), "/home/player/.local/share/bimbop")
            << "a relative XDG_DATA_HOME is ignored";
    }
    // Unset explicitly, so the result does not depend on the environment the tests are run from.
    const EnvironmentGuard xdg("XDG_DATA_HOME", nullptr);
    EXPECT_EQ(DefaultDataDirectory(), "/home/player/.local/share/bimbop");
}

mode_t ModeOf(const std::filesystem::path& path) {
    struct stat status {};
    stat(path.c_str(), &status);
    // The mask drops the file type bits and keeps the permissions.
    return status.st_mode & 0777;
}

TEST(DataDirectoryTest, MakesANewDirectoryOwnerOnlyAndLeavesAnExistingOneAlone) {
    const engine::testing::TempDir temp;
    // Neither "share" nor the directory below it exists yet, so the parent has to be made too.
    const std::filesystem::path fresh = temp.Path() / "share" / "bimbop";
    PrepareDataDirectory(fresh);
    EXPECT_EQ(ModeOf(fresh), 0700u);

    const std::filesystem::path existing = temp.Path() / "existing";
    std::filesystem::create_directory(existing);
    // Set by chmod because the umask would filter a mode given at creation; 0750 differs from
    // 0700, so any tightening would show.
    chmod(existing.c_str(), 0750);
    PrepareDataDirectory(existing);
    EXPECT_EQ(ModeOf(existing), 0750u);

    const std::filesystem::path file = temp.Path() / "file";
    std::ofstream(file) << "not a directory";
    try {
        PrepareDataDirectory(file);
        // FAIL returns from the test instead of throwing, so the handler below cannot swallow it.
        FAIL() << "a file is no data directory";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find(file.string()), std::string::npos) << error.what();
    }
}

}  // namespace
}  // namespace app::desktop
