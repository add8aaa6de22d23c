/*
 * Plays a level from a scratch copy of the scenes and pictures, changes files under it and checks
 * what LevelWatch reports and does to the running game. The steps keep one order: start the game,
 * make the watch on its World, save a file, poll, then run a frame before looking at the result. A
 * good save replaces the level in play; a bad one leaves it alone and shows the error in a banner
 * until a good save follows. Starting another level replaces the World, so a watch must be made
 * anew after it.
 */
#include "app/desktop/level_watch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>

#include "app/scripted_play/headless_launch.h"
#include "app/scripted_play/transcript.h"
#include "bimbop/engine/platform/resources.h"
#include "engine/ui/text.h"
#include "game/game_manager.h"
#include "support/temp_dir.h"

namespace app::desktop {
namespace {

namespace fs = std::filesystem;

constexpr const char* kQuestionPath = "UI/Levels/Level01/Question";

// A missing or empty file gives an empty string, which Replaced then reports as a text it can't
// find.
std::string ReadText(const fs::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// Writes the file and moves its time on, so that the change is seen even within the
/// file system's time resolution.
void Save(const fs::path& file, const std::string& text) {
    const fs::file_time_type before = fs::last_write_time(file);
    std::ofstream(file, std::ios::trunc) << text;
    // Counted from the old time rather than from now, so that each save is a full second after the
    // one before: three quick saves of a file from 12:00:00 end at :01, :02 and :03. The stream
    // above is a temporary and already closed, so its write can't change the time afterwards.
    fs::last_write_time(file, before + std::chrono::seconds(1));
}

// Changes the first match only. A missing `from` fails the test but returns the text unchanged,
// because replace would throw at that position.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

/// The main scene from a copy of the scenes and pictures, playing level 1 (or another).
class LevelWatchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const fs::path assets = engine::Resources::AssetsRoot();
        fs::copy(assets / "scenes", temp_.Path() / "scenes", fs::copy_options::recursive);
        fs::copy(assets / "art", art_, fs::copy_options::recursive);
        settings_.dataDir = temp_.Path() / "data";
        settings_.scene = temp_.Path() / "scenes" / "main.json";
        Play(0);
    }

    void Play(int levelIndex) {
        // The old game goes first. Assigning alone would build the new one while the old still
        // lives, and both use the one GameManager::instance.
        launch_.reset();
        launch_ = std::make_unique<HeadlessLaunch>(settings_, transcript_);
        // Stored before Start, so that the game finds it as saved progress. The index counts from
        // 0: 0 plays Level01.
        launch_->Store().SetInt(bimbop::GameManager::LEVEL_KEY, levelIndex);
        const engine::Status started = launch_->Start();
        ASSERT_TRUE(started.ok()) << started.error();
        bimbop::GameManager::instance.Get()->GameStart();
        launch_->Frames().RunFrames(1);
    }

    // Looks the object up on each call, as a reload puts a new one in its place. A missing
    // question shows up as "(none)" in the failed comparison.
    std::string Question() const {
        const engine::SceneObject* question = launch_->World().Find(kQuestionPath);
        return question ? question->GetComponent<engine::Text>()->GetText() : "(none)";
    }
    const engine::SceneObject* Banner() const {
        return launch_->World().Find(std::string("UI/") + LevelWatch::kBannerName);
    }

    // The paths below are built from this folder, so it must come first. Members are destroyed in
    // reverse, so the game ends before its transcript and the folder go.
    engine::testing::TempDir temp_;
    const fs::path art_ = temp_.Path() / "art";
    const fs::path levelFile_ = temp_.Path() / "scenes" / "levels" / "level01.json";
    LaunchSettings settings_;
    std::ostringstream discarded_;
    Transcript transcript_{discarded_};
    std::unique_ptr<HeadlessLaunch> launch_;
};

TEST_F(LevelWatchTest, RebuildsOnSaveKeepsTheLastGoodLevelOnAnErrorAndReloadsTheFix) {
    LevelWatch watch(launch_->World(), 0, art_);
    EXPECT_FALSE(watch.Poll().Any()) << "nothing changed yet";

    const std::string original = ReadText(levelFile_);
    const std::string edited =
        Replaced(original, "Which number is the biggest?", "Which number is the largest?");
    Save(levelFile_, edited);
    LevelWatchChange change = watch.Poll();
    EXPECT_TRUE(change.reloaded);
    EXPECT_EQ(change.error, "");
    launch_->Frames().RunFrames(1);
    EXPECT_EQ(Question(), "Which number is the largest?");
    const engine::SceneObject* level = launch_->World().Find("UI/Levels/Level01");
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(level->ActiveSelf()) << "the level in play stays in play";
    // The game's own list has to point to the rebuilt level, or it would go on using the one that
    // was replaced.
    EXPECT_EQ(bimbop::GameManager::instance.Get()->levels[0].Get(), level);

    struct Broken {
        std::string text;
        std::string error;
    };
    // The first text is valid JSON with a wrong type in one field, so the error can name object,
    // component and field. The second is cut in half and can't be parsed, so only the file name is
    // expected. Both start from `edited`, the last good version.
    const Broken broken[] = {
        {Replaced(edited, "\"fontSize\": 60", "\"fontSize\": \"big\""),
         "level01.json: object 'UI/Levels/Level01/Question': component 'Text': field "
         "'fontSize': "},
        {edited.substr(0, edited.size() / 2), "level01.json:"},
    };
    for (const Broken& file : broken) {
        Save(levelFile_, file.text);
        change = watch.Poll();
        EXPECT_FALSE(change.reloaded);
        EXPECT_NE(change.error.find(file.error), std::string::npos) << change.error;
        launch_->Frames().RunFrames(1);
        EXPECT_EQ(Question(), "Which number is the largest?") << "the last good level stays";
        ASSERT_NE(Banner(), nullptr);
        EXPECT_EQ(Banner()->GetComponent<engine::Text>()->GetText(), change.error);
    }

    Save(levelFile_, original);
    change = watch.Poll();
    EXPECT_TRUE(change.reloaded) << change.error;
    launch_->Frames().RunFrames(1);
    EXPECT_EQ(Question(), "Which number is the biggest?");
    EXPECT_EQ(Banner(), nullptr) << "the error is gone with the fix";
    EXPECT_TRUE(launch_->World().Find("UI/Levels/Level01")->ActiveSelf());
}

// docs/level-design.md shows a session on a copy of the scenes in /tmp/try; the line for a
// broken save must be what the watch reports there.
TEST_F(LevelWatchTest, TheGuidesExampleIsWhatTheWatchReports) {
    LevelWatch watch(launch_->World(), 0, art_);
    Save(levelFile_,
         Replaced(ReadText(levelFile_), "\"correctAns\": \"12\"", "\"correctAns\": 12"));
    const LevelWatchChange change = watch.Poll();
    std::string shown = change.error + " (the last good version stays)";
    const std::string copied = (temp_.Path() / "scenes").string();
    // Ends because the replacement does not contain the copied path, so each round leaves one
    // match fewer.
    for (std::size_t at = shown.find(copied); at != std::string::npos; at = shown.find(copied)) {
        shown.replace(at, copied.size(), "/tmp/try");
    }
    const std::string guide = ReadText(fs::path(BIMBOP_DOCS_DIR) / "level-design.md");
    // The line breaks on both sides demand the whole line, not just a part of one.
    EXPECT_NE(guide.find("\n" + shown + "\n"), std::string::npos)
        << "docs/level-design.md must show the line\n"
        << shown;
}

TEST_F(LevelWatchTest, ReportsTheSpritesWhosePicturesChanged) {
    struct Case {
        int levelIndex;
        // An image's sprite, a shake's wakeup picture, a SetSprite argument.
        std::string sprite;
    };
    // Each picture is paired with a level that uses it. The indices count from 0, so 4 is the
    // fifth level.
    const Case cases[] = {{0, "hint-card"}, {4, "bear-awake"}, {10, "balloon-popped"}};
    for (const Case& c : cases) {
        Play(c.levelIndex);
        LevelWatch watch(launch_->World(), c.levelIndex, art_);
        const fs::path picture = art_ / (c.sprite + ".svg");
        // The same text is written back, so only the file's time differs, and that alone must
        // count as a change.
        Save(picture, ReadText(picture));
        const LevelWatchChange change = watch.Poll();
        EXPECT_EQ(change.sprites, std::vector<std::string>{c.sprite});
        EXPECT_FALSE(change.reloaded);
        EXPECT_FALSE(watch.Poll().Any()) << "a change is reported once";
    }
}

TEST_F(LevelWatchTest, RefusesALevelTheListDoesNotHold) {
    // The constructor itself throws, so no watch can exist for an index outside the list.
    EXPECT_THROW(LevelWatch(launch_->World(), 99, art_), std::runtime_error);
}

}  // namespace
}  // namespace app::desktop
