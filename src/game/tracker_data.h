#pragma once

#include <string>
#include <string_view>
#include <tuple>

#include "bimbop/engine/json/json_field.h"
#include "game/user_data.h"
#include "vantrel/analytics/analytics_module.h"
#include "vantrel/analytics/scriptable_tracker.h"
#include "vantrel/analytics/tracking_endpoint.h"

namespace bimbop {

/// The game's tracker asset (type "TrackerData"): the level manager sends every game event
/// through it, and it announces itself once the analytics module has started. Its asset may
/// set "m_endPoint" (the endpoint number, 0 = AMPLITUDE) for the game events. Main thread
/// only.
class TrackerData : public vantrel::analytics::AScriptableTrackerT<UserData> {
  public:
    using ETrackingEndpoint = vantrel::analytics::ETrackingEndpoint;

    /// The tracker type name that tracker assets write in their "type" member.
    static constexpr std::string_view TYPE_NAME = "TrackerData";
    /// The announcement sent when the module starts the tracker.
    static constexpr std::string_view ANNOUNCEMENT_EVENT =
        "Initializing my Bimbop Puzzle game tracker!";

    TrackerData() = default;
    ~TrackerData() override;
    TrackerData(TrackerData&& other) noexcept;
    TrackerData& operator=(TrackerData&& other) noexcept;

    /// Registers the type with the analytics tracker registry; safe to call again.
    static void RegisterTrackerType();
    /// The tracker that the analytics module has bound under this asset name (the last part
    /// of its resources path), or null when none is bound (yet, or any more).
    static TrackerData* FindBound(std::string_view assetName);

    std::string_view storageKey() const override { return UserData::STORAGE_KEY; }
    /// Binds the tracker to the module and makes it findable by its asset name.
    void InternalInitialize(vantrel::analytics::AnalyticsModule& analyticsModule) override;

    /// Sends `MainEventName` with the single property `eventName` = `eventValue` (note the
    /// order: the value comes before its key).
    void GeneralEvent(const std::string& MainEventName, const std::string& eventValue,
                      const std::string& eventName);
    /// Sends "Game_Level_Completed" with "hintused", "levelcompleted", "levelcompletedtime".
    void GameLevelCompleted(const std::string& hintUse, const std::string& levelNumber,
                            const std::string& timeSec);

    /// The endpoint of the game events; the announcement always goes to AMPLITUDE.
    ETrackingEndpoint endPoint() const { return m_endPoint; }

    static constexpr auto JsonFields() {
        return std::tuple{engine::JsonField("m_endPoint", &TrackerData::m_endPoint)};
    }

  protected:
    /// Sends the announcement and logs "Amplitude calling....".
    void Initialize() override;

  private:
    ETrackingEndpoint m_endPoint = ETrackingEndpoint::AMPLITUDE;
};

}  // namespace bimbop
