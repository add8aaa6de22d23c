#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bimbop/engine/core/component.h"
#include "bimbop/engine/core/handle.h"
#include "bimbop/engine/core/routine.h"
#include "bimbop/engine/core/scene_object.h"
#include "bimbop/engine/time/clock.h"
#include "engine/ui/text.h"
#include "game/game_tracker_reference.h"
#include "sdk/advertising.h"

namespace bimbop {

/// The level manager: owns the ordered level objects, the stored index of the current level
/// ("levelNo"), the level label and the win panel; starts levels, plays the level-end
/// sequence, opens hints paid for with rewarded adverts, and reports levels and adverts
/// through the game tracker. One per scene; puzzles reach it through `instance`.
/// Main thread only.
class GameManager : public engine::Component {
    ENGINE_COMPONENT("GameManager")
  public:
    /// The stored-settings key of the current level's 0-based index.
    static constexpr std::string_view LEVEL_KEY = "levelNo";
    /// The rewarded-advert placement of the hint.
    static constexpr std::string_view HINT_PLACEMENT = "rewardedVideo";
    /// Game seconds between a solved level and the win panel.
    static constexpr double LEVEL_END_DELAY_SECONDS = 2.0;

    /// The level manager, set when one wakes (the last one woken wins); empty once it is
    /// destroyed.
    static engine::Handle<GameManager> instance;

    /// Without an advertising SDK the hint control logs an error and shows nothing.
    GameManager() = default;
    /// The SDK must outlive the component.
    explicit GameManager(sdk::AdvertisingSdk& advertising) : advertising_(&advertising) {}

    /// The win panel, shown by the level-end sequence and never hidden by this component.
    engine::Handle<engine::SceneObject> GameWinPanel;
    /// The shared hint panel.
    engine::Handle<engine::SceneObject> hintObject;
    /// The level objects in play order; the index is the stored level index.
    std::vector<engine::Handle<engine::SceneObject>> levels;
    /// The level label, "Level No.<n>".
    engine::Handle<engine::Text> levelText;
    /// The local date-time at which GameStart started the current level.
    engine::LocalTime levelTime{};
    /// The game tracker asset that level and advert events go through.
    GameTrackerReference myGameTracker;
    /// "true" once a hint has been shown in the current level, else "false".
    std::string hintuse = "false";
    /// The win panel's message, set by the level-end sequence to say which level was solved;
    /// optional.
    engine::Handle<engine::Text> winText;
    /// The win panel's praise line, set by the level-end sequence to one of a small set of
    /// translated praises; optional.
    engine::Handle<engine::Text> praiseText;

    /// The win panel's message after the level at `solvedIndex` of `levelCount`: its number,
    /// or, after the last, that all are solved and Next starts again from level 1.
    static std::string WinMessage(int solvedIndex, std::size_t levelCount);
    /// The praise line after the level at `solvedIndex`, in the current language: the set
    /// taken in turn, so that levels in a row hear different ones.
    static std::string Praise(int solvedIndex);

    /// Activates the current level object, resets `hintuse`, sends "Game_Level_Started" and
    /// takes the start time. A level object that has been played since the scene built it is
    /// first built again from its level file (see engine::SceneLoader::Refresh). Always the
    /// level "levelNo" names, also after a replay.
    void GameStart();
    /// Starts the level at the 0-based `index` from the level map: the current level as
    /// GameStart does, a solved one as a replay (the same events with its number, "levelNo"
    /// left alone). A locked level, or one outside the list, is refused with a warning;
    /// returns whether a level started.
    bool PlayLevel(int index);
    /// True from a replay's start until its level end.
    bool Replaying() const { return replaying_; }
    /// The 0-based index of the level being replayed; meaningful only while Replaying().
    int ReplayedLevel() const { return replayIndex_; }
    /// The stored current level's 0-based index (0 when it lies outside the list).
    int CurrentLevel() { return CurrentLevelIndex(); }
    /// Number of levels in the list.
    std::size_t LevelCount() const { return levels.size(); }
    /// True when the level at the 0-based `index` has been solved (see SolvedLevels).
    bool IsLevelSolved(int index);
    /// Starts the level-end sequence (on this component) and returns at once. Only the first
    /// call after a GameStart counts; later ones are logged and ignored, so a level ends once.
    void LevelCompleted();
    /// Bound to the main-page control; does nothing.
    void BackToMainPage() {}

    /// Asks for a rewarded advert when one is ready; silently does nothing otherwise.
    void WatchAdHint();
    /// Acts on the advert's outcome: only a finished advert opens the hint.
    void OnAdShowResult(sdk::ShowResult result);
    /// Opens the current level's hint and the hint panel and sends "Ads_Watched".
    void HintLevel();
    /// Hides the current level's hint and the hint panel.
    void CloseHint();
    /// Code that presents each advert's outcome to the player (the hint control's message):
    /// run with the result after OnAdShowResult has acted on it.
    void AddAdResultListener(std::function<void(sdk::ShowResult)> listener);

    /// True when `object` is the level being played (the replayed level's object, else the
    /// stored level's, active) or lies under it: only such objects may complete a level.
    bool InActiveLevel(const engine::SceneObject& object);

    /// Registers the operations that scenes bind to controls; safe to call again.
    static void RegisterOperations();

    /// Shows the stored level on the label again, in the current language.
    void RefreshLevelLabel();

  protected:
    /// Registers the instance and shows the stored level on the label.
    void Awake() override;

  private:
    engine::Routine LevelEndAnim();
    void StartLevel(int index, bool replay);
    /// The level being played: the replayed one, else the stored current one.
    int PlayingLevelIndex();

    /// The stored level index, reset to 0 (stored, with a warning) when it is outside the
    /// level list.
    int CurrentLevelIndex();
    /// The level object at a valid index, or null with an error naming the step.
    engine::SceneObject* LevelObject(int index, std::string_view step) const;
    /// The level object at a valid index as its level file describes it, or null with an error.
    engine::SceneObject* FreshLevelObject(int index);
    /// The level's hint object, or null with an error naming the step.
    engine::SceneObject* LevelHintObject(int index, std::string_view step) const;
    /// The bound game tracker, or null with an error naming the event that is dropped.
    TrackerData* Tracker(std::string_view eventName) const;
    void ShowLevelLabel(int index);
    void ShowWinMessage(int solvedIndex, bool replay);
    void ReportError(std::string_view what) const;

    sdk::AdvertisingSdk* advertising_ = nullptr;
    // Real seconds since start-up at GameStart: the play time must not follow wall-clock or
    // daylight-saving changes.
    double levelStartRealSeconds_ = 0;
    bool levelEnding_ = false;
    std::vector<std::function<void(sdk::ShowResult)>> adResultListeners_;
    bool replaying_ = false;
    int replayIndex_ = 0;
};

}  // namespace bimbop
