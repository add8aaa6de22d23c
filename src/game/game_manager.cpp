/*
 * Takes the player through the levels: it starts one, ends it once, records it as solved and moves
 * the stored index on. GameStart and PlayLevel both lead to StartLevel; LevelCompleted starts the
 * LevelEndAnim routine, which does the rest after a delay. PlayingLevelIndex decides which level
 * the hints, the label and InActiveLevel refer to, from the replay state or the stored index, so
 * the order in which LevelEndAnim changes these matters. A hint advert runs from WatchAdHint
 * through OnAdShowResult to HintLevel. Missing scene references are logged and that step is
 * skipped, while the rest goes on.
 */
#include "game/game_manager.h"

#include <cmath>
#include <string>

#include "bimbop/engine/core/world.h"
#include "bimbop/engine/log/log.h"
#include "bimbop/engine/store/stored_settings.h"
#include "engine/audio/audio_system.h"
#include "engine/core/operations.h"
#include "engine/i18n/translated.h"
#include "engine/scene/scene_loader.h"
#include "engine/tween/slide_in.h"
#include "game/hint_reference_object.h"
#include "game/solved_levels.h"

namespace bimbop {

engine::Handle<GameManager> GameManager::instance;

// Scenes bind to these strings, so they must stay the same even if a method is renamed.
void GameManager::RegisterOperations() {
    engine::OperationRegistry& operations = engine::OperationRegistry::Instance();
    operations.Register("GameStart", &GameManager::GameStart);
    operations.Register("LevelCompleted", &GameManager::LevelCompleted);
    operations.Register("BackToMainPage", &GameManager::BackToMainPage);
    operations.Register("WatchAdHint", &GameManager::WatchAdHint);
    operations.Register("HintLevel", &GameManager::HintLevel);
    operations.Register("CloseHint", &GameManager::CloseHint);
}

// `levels` must be filled before this runs: the stored index is checked against it, and with an
// empty list any stored value but 0 would be reset.
void GameManager::Awake() {
    instance = engine::MakeHandle(this);
    const int index = CurrentLevelIndex();
    engine::Log::Info(std::to_string(index + 1));
    ShowLevelLabel(index);
}

void GameManager::GameStart() {
    StartLevel(CurrentLevelIndex(), false);
}

bool GameManager::PlayLevel(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= levels.size()) {
        engine::Log::Warning("GameManager on '" + Object().Path() + "': PlayLevel(" +
                             std::to_string(index) + ") is outside the " +
                             std::to_string(levels.size()) + " levels; nothing starts");
        return false;
    }
    const int current = CurrentLevelIndex();
    // The current level may be started without being solved. With levels 0 to 2 solved and 3
    // current, 2 starts as a replay, 3 starts normally and 4 is refused.
    if (index != current && !IsLevelSolved(index)) {
        engine::Log::Warning("GameManager on '" + Object().Path() + "': level " +
                             std::to_string(index + 1) +
                             " is not solved yet and is not the current one; nothing starts");
        return false;
    }
    // The current level counts as a normal start even if it was solved in an earlier round, so
    // that completing it moves the stored index on.
    StartLevel(index, index != current);
    return true;
}

bool GameManager::IsLevelSolved(int index) {
    // Built from the store at each call, so the answer includes a level recorded a moment ago by
    // LevelEndAnim.
    return SolvedLevels(GetWorld().Store(), levels.size(), CurrentLevelIndex()).IsSolved(index);
}

void GameManager::StartLevel(int index, bool replay) {
    // Set before the level is activated, so that level code which runs on activation and asks
    // InActiveLevel is answered for this level.
    replaying_ = replay;
    replayIndex_ = index;
    if (engine::SceneObject* level = FreshLevelObject(index)) {
        level->SetActive(true);
    }
    hintuse = "false";
    // This is the one place that clears the flag; until the next start, further LevelCompleted
    // calls are ignored.
    levelEnding_ = false;
    // A replay's label names the level played; the level end shows the current one again.
    if (replay) {
        ShowLevelLabel(index);
    }
    if (TrackerData* tracker = Tracker("Game_Level_Started")) {
        // Events carry 1-based level numbers: index 4 is sent as "5".
        tracker->GeneralEvent("Game_Level_Started", std::to_string(index + 1), "levelstarted");
    }
    levelTime = GetWorld().GetClock().LocalNow();
    levelStartRealSeconds_ = GetWorld().Time().realtimeSinceStartup;
}

// Outside a replay this reads the store afresh, so once LevelEndAnim has advanced the index it
// names the next level, not the one just finished.
int GameManager::PlayingLevelIndex() {
    return replaying_ ? replayIndex_ : CurrentLevelIndex();
}

void GameManager::LevelCompleted() {
    if (levelEnding_) {
        engine::Log::Info("GameManager on '" + Object().Path() +
                          "': LevelCompleted ignored: this level has already been completed");
        return;
    }
    // The flag is set only when StartRoutine returns a non-zero value; otherwise a later call may
    // try again.
    if (StartRoutine(LevelEndAnim()) != 0) {
        levelEnding_ = true;
    }
}

// Runs as a coroutine: LevelCompleted gets control back at the wait, and everything below it
// happens later.
engine::Routine GameManager::LevelEndAnim() {
    co_await engine::Wait{LEVEL_END_DELAY_SECONDS};
    // Both values are taken before the store and `replaying_` change below; the tracker call at
    // the end still needs the finished level's number.
    const bool replay = replaying_;
    const int completed = PlayingLevelIndex();
    // The texts are set before the panel is activated, so it does not open with those of an
    // earlier level.
    ShowWinMessage(completed, replay);
    if (engine::SceneObject* panel = GameWinPanel.Get()) {
        panel->SetActive(true);
    } else {
        ReportError("GameWinPanel is not set; the win panel is not shown");
    }
    if (engine::SceneObject* level = LevelObject(completed, "the level end cannot hide it")) {
        level->SetActive(false);
    }
    // A hint card left open would cover the next level's controls with its empty panel.
    if (const engine::SceneObject* panel = hintObject.Get(); panel && panel->ActiveSelf()) {
        // CloseHint looks up the hint through PlayingLevelIndex, so it has to run before the index
        // advances and the replay state is cleared, or it would look in another level.
        CloseHint();
    }
    engine::StoredSettings& store = GetWorld().Store();
    // The level is recorded while the stored index still names the level that was current during
    // play.
    SolvedLevels(store, levels.size(), CurrentLevelIndex()).Add(completed, store);
    // A replay leaves the current level where it is, so Next goes on from there.
    if (!replay) {
        store.SetInt(LEVEL_KEY, store.GetInt(LEVEL_KEY, 0) + 1);
        // Wraps after the last level. With 10 levels, finishing index 9 stores 10, which is then
        // replaced by 0; finishing index 3 simply leaves 4.
        if (static_cast<std::size_t>(store.GetInt(LEVEL_KEY, 0)) >= levels.size()) {
            store.SetInt(LEVEL_KEY, 0);
        }
    }
    replaying_ = false;
    // Written at once, so that a crash or a power cut does not take the player back.
    store.Flush();
    const int next = store.GetInt(LEVEL_KEY, 0);
    // After a replay this puts the current level's number back in place of the replayed one.
    ShowLevelLabel(next);
    engine::Log::Info(std::to_string(next));
    // Whole seconds of play on the monotonic clock; never negative.
    const double played = GetWorld().Time().realtimeSinceStartup - levelStartRealSeconds_;
    // The clock is read after the wait, so the delay before the win panel is included: 75.4
    // seconds in total is sent as "75".
    const long long playedSeconds = played > 0 ? static_cast<long long>(std::floor(played)) : 0;
    if (TrackerData* tracker = Tracker("Game_Level_Completed")) {
        tracker->GameLevelCompleted(hintuse, std::to_string(completed + 1),
                                    std::to_string(playedSeconds));
    }
}

void GameManager::WatchAdHint() {
    if (advertising_ == nullptr) {
        ReportError("no advertising SDK was given; the hint advert is not requested");
        return;
    }
    if (!advertising_->IsReady(HINT_PLACEMENT)) {
        return;
    }
    sdk::ShowOptions options;
    // The result can arrive after the component has been destroyed, for example by a scene change.
    // The callback therefore holds a handle instead of `this`, and drops the result when the
    // handle is empty.
    options.resultCallback = [self = engine::MakeHandle(this)](sdk::ShowResult result) {
        if (GameManager* manager = self.Get()) {
            manager->OnAdShowResult(result);
        }
    };
    advertising_->Show(HINT_PLACEMENT, std::move(options));
}

void GameManager::OnAdShowResult(sdk::ShowResult result) {
    switch (result) {
        case sdk::ShowResult::Failed:
            engine::Log::Info("Ad failed");
            break;
        case sdk::ShowResult::Skipped:
            engine::Log::Info("Ad Skipped");
            break;
        case sdk::ShowResult::Finished:
            engine::Log::Info("Ad Finished. Rewarding player...");
            // The hint opens before the listeners run, so they already see its panel shown.
            HintLevel();
            break;
    }
    // Copies, so that a listener may add another.
    const auto listeners = adResultListeners_;
    // A listener added during this loop is first called for the next advert.
    for (const auto& listener : listeners) {
        listener(result);
    }
}

void GameManager::AddAdResultListener(std::function<void(sdk::ShowResult)> listener) {
    // There is no way to remove a listener, so whatever it captures must live as long as this
    // component or be held by a handle. A listener added twice runs twice.
    adResultListeners_.push_back(std::move(listener));
}

// Also registered as an operation, so a control can open the hint without an advert. The level's
// hint and the shared panel are handled separately: if one is missing, the other is still shown.
void GameManager::HintLevel() {
    engine::SceneObject* hint = LevelHintObject(PlayingLevelIndex(), "HintLevel");
    if (hint != nullptr) {
        hint->SetActive(true);
    }
    if (engine::SceneObject* panel = hintObject.Get()) {
        panel->SetActive(true);
        // The level's card comes in with the panel that frames it.
        const auto* entrance = panel->GetComponent<engine::SlideIn>();
        // Carry needs both objects; a panel without a SlideIn just appears in place.
        if (entrance != nullptr && hint != nullptr) {
            entrance->Carry(*hint);
        }
    } else {
        ReportError("hintObject is not set; HintLevel cannot show the hint panel");
    }
    // Stays "true" until the next level start and is sent as it is with "Game_Level_Completed".
    hintuse = "true";
    engine::PlayCue(GetWorld(), "hint");
    if (TrackerData* tracker = Tracker("Ads_Watched")) {
        tracker->GeneralEvent("Ads_Watched", "rewarded", "type");
    }
}

// Leaves `hintuse` alone: closing the hint does not undo the fact that it was shown.
void GameManager::CloseHint() {
    if (engine::SceneObject* hint = LevelHintObject(PlayingLevelIndex(), "CloseHint")) {
        hint->SetActive(false);
    }
    if (engine::SceneObject* panel = hintObject.Get()) {
        panel->SetActive(false);
    } else {
        ReportError("hintObject is not set; CloseHint cannot hide the hint panel");
    }
}

bool GameManager::InActiveLevel(const engine::SceneObject& object) {
    const int index = PlayingLevelIndex();
    // An empty list gives index 0, which must not be looked up. This is a plain question from
    // puzzles, so unlike LevelObject it logs nothing.
    if (static_cast<std::size_t>(index) >= levels.size()) {
        return false;
    }
    const engine::SceneObject* level = levels[static_cast<std::size_t>(index)].Get();
    return level != nullptr && level->ActiveInHierarchy() &&
           object.GetTransform().IsChildOf(level->GetTransform());
}

int GameManager::CurrentLevelIndex() {
    engine::StoredSettings& store = GetWorld().Store();
    const int stored = store.GetInt(LEVEL_KEY, 0);
    // 0 is accepted even when the list is empty, so callers still have to check the index against
    // the list. With 10 levels, 0 to 9 are kept, while 10 or -1 is reset.
    if (stored == 0 || (stored > 0 && static_cast<std::size_t>(stored) < levels.size())) {
        return stored;
    }
    engine::Log::Warning("GameManager on '" + Object().Path() + "': stored \"" +
                         std::string(LEVEL_KEY) + "\" " + std::to_string(stored) +
                         " is outside the " + std::to_string(levels.size()) +
                         " levels; it is reset to 0");
    // Storing the 0 also keeps the warning from repeating at each later call.
    store.SetInt(LEVEL_KEY, 0);
    return 0;
}

engine::SceneObject* GameManager::LevelObject(int index, std::string_view step) const {
    // The cast turns a negative index into a very large number, so this one comparison catches
    // both ends. `step` completes the error message with what the caller could not do.
    if (static_cast<std::size_t>(index) >= levels.size()) {
        ReportError("levels has no entry " + std::to_string(index) + "; " + std::string(step));
        return nullptr;
    }
    engine::SceneObject* level = levels[static_cast<std::size_t>(index)].Get();
    if (level == nullptr) {
        ReportError("levels[" + std::to_string(index) + "] is not set or was destroyed; " +
                    std::string(step));
    }
    return level;
}

engine::SceneObject* GameManager::FreshLevelObject(int index) {
    engine::SceneObject* level = LevelObject(index, "GameStart cannot start it");
    if (level == nullptr) {
        return nullptr;
    }
    // A level played before is built again from its level file, so that every pass starts
    // from the state the file describes.
    const engine::SceneRebuildResult rebuilt = engine::SceneLoader::Refresh(GetWorld(), *level);
    // An error here does not stop the start: it is logged, and the object in the result is used
    // either way.
    if (!rebuilt.error.empty()) {
        ReportError(rebuilt.error + "; GameStart starts the level as it was left");
    }
    // The rebuild may put a new object in the old one's place, so the list must take the returned
    // handle, and `level` must not be used after Refresh.
    levels[static_cast<std::size_t>(index)] = rebuilt.object;
    return rebuilt.object.Get();
}

// Goes from the level object to its HintReferNceObject component and on to the handle stored
// there. Each missing link gets its own error, so the log shows which one to set in the scene.
engine::SceneObject* GameManager::LevelHintObject(int index, std::string_view step) const {
    engine::SceneObject* level = LevelObject(index, std::string(step) + " cannot find its hint");
    if (level == nullptr) {
        return nullptr;
    }
    const auto* reference = level->GetComponent<HintReferNceObject>();
    if (reference == nullptr) {
        ReportError("level object '" + level->Path() + "' has no " +
                    std::string(HintReferNceObject::kTypeName) + "; " + std::string(step) +
                    " skips the level's hint");
        return nullptr;
    }
    engine::SceneObject* hint = reference->hintObject.Get();
    if (hint == nullptr) {
        ReportError(std::string(HintReferNceObject::kTypeName) + " on '" + level->Path() +
                    "' has no hintObject; " + std::string(step) + " skips the level's hint");
    }
    return hint;
}

TrackerData* GameManager::Tracker(std::string_view eventName) const {
    // An empty path means that no tracker was chosen; a path whose Get() gives null means that it
    // was chosen but is not bound. On null the callers drop the event and play goes on.
    if (myGameTracker.ResourcePath().empty()) {
        ReportError("myGameTracker is not set; \"" + std::string(eventName) + "\" is not sent");
        return nullptr;
    }
    TrackerData* tracker = myGameTracker.Get();
    if (tracker == nullptr) {
        ReportError("the game tracker '" + myGameTracker.ResourcePath() +
                    "' is not bound by the analytics module (is the module started and the "
                    "tracker listed in the analytics settings?); \"" +
                    std::string(eventName) + "\" is not sent");
    }
    return tracker;
}

void GameManager::RefreshLevelLabel() {
    // During a replay this shows the replayed level's number.
    ShowLevelLabel(PlayingLevelIndex());
}

void GameManager::ShowLevelLabel(int index) {
    if (engine::Text* label = levelText.Get()) {
        // The pattern is translated first and the number put in afterwards, so one catalogue entry
        // serves every level. Index 4 gives "Level No.5" in English.
        label->SetText(
            engine::Substituted(engine::Translated("Level No.{1}"), {std::to_string(index + 1)}));
    } else {
        ReportError("levelText is not set; the level label is not updated");
    }
}

std::string GameManager::WinMessage(int solvedIndex, std::size_t levelCount) {
    // With 10 levels, index 9 gives 10 >= 10 and the closing message; index 8 gives "Level 9
    // solved!".
    if (static_cast<std::size_t>(solvedIndex) + 1 >= levelCount) {
        return engine::Substituted(
            engine::TranslatedPlural("All {1} levels solved!\nNext starts again from level 1.",
                                     "All {1} levels solved!\nNext starts again from level 1.",
                                     static_cast<long>(levelCount)),
            {std::to_string(levelCount)});
    }
    return engine::Substituted(engine::Translated("Level {1} solved!"),
                               {std::to_string(solvedIndex + 1)});
}

std::string GameManager::Praise(int solvedIndex) {
    // Each a literal call, so that the catalogue tools find them.
    const std::string praises[] = {
        engine::Translated("Brilliant!"),      engine::Translated("Well done!"),
        engine::Translated("Clever!"),         engine::Translated("You got it!"),
        engine::Translated("Sharp thinking!"), engine::Translated("Nailed it!"),
    };
    const auto count = static_cast<int>(std::size(praises));
    // Index 7 gives 7 % 6 = 1, "Well done!". In C++ the remainder of a negative number is
    // negative, so the count is added before the second remainder: -1 becomes 5, still inside the
    // array.
    return praises[((solvedIndex % count) + count) % count];
}

// Both texts are optional, so an unset one is skipped without an error, unlike `levelText`.
void GameManager::ShowWinMessage(int solvedIndex, bool replay) {
    if (engine::Text* title = winText.Get()) {
        // After a replay of the last level Next does not start again from level 1.
        title->SetText(replay ? engine::Substituted(engine::Translated("Level {1} solved!"),
                                                    {std::to_string(solvedIndex + 1)})
                              : WinMessage(solvedIndex, levels.size()));
    }
    if (engine::Text* praise = praiseText.Get()) {
        praise->SetText(Praise(solvedIndex));
    }
}

// Only logs, with the object's path to show which manager is meant; callers decide for themselves
// how to go on.
void GameManager::ReportError(std::string_view what) const {
    engine::Log::Error("GameManager on '" + Object().Path() + "': " + std::string(what));
}

}  // namespace bimbop
