/*
 * Keeps one user's session, active-day and play-time counts and sends the launch, session and
 * install events. OnSessionStart updates the record, fixes the baselines for elapsed time, sends
 * its events and saves. OnBeforeTrackEvent later derives play time from those baselines, so it
 * adds no time until a session has started. Session start and end fill the same event data object,
 * and both read the clock through the bound module's world.
 */
#include "analytics/analytics_module_tracker.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "analytics/analytics_events.h"
#include "analytics/stored_date_time.h"
#include "bimbop/engine/platform/device.h"

namespace vantrel::analytics {

namespace {

// Divides a raw tick count in OnSessionStart, so the result is in days only while engine::UtcTime
// counts microseconds.
constexpr std::int64_t kMicrosecondsPerDay = std::int64_t{86400} * 1000 * 1000;

// Counters wrap like the stored 32-bit fields instead of overflowing; a wrapped negative
// count fails validation at the next load and the record starts over.
std::int32_t Wrap32(std::int64_t value) {
    // Going through uint32_t keeps the low 32 bits: 2147483647 + 1 comes back as -2147483648.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

}  // namespace

// OnSessionStart calls this before it changes a field, so the exception for an unbound tracker
// leaves the record as it was.
engine::World& AnalyticsModuleTracker::World() {
    AnalyticsModule* module = analyticsModule();
    if (module == nullptr) {
        throw std::logic_error("tracker '" + name() +
                               "': session counting needs the analytics module to bind it first");
    }
    return module->GetWorld();
}

void AnalyticsModuleTracker::OnSessionStart(bool isInterruption) {
    AnalyticsUserData& record = userData();
    const engine::Clock& clock = World().GetClock();
    const engine::UtcTime now = UtcNowNotBeforeEpoch(clock);
    m_timeSinceStartupOnSessionStart = clock.RealSeconds();
    m_hasSession = true;
    // Play time from earlier sessions. OnBeforeTrackEvent adds the elapsed time to this fixed
    // value, not to the record's current one, so several events in one session do not count the
    // same seconds twice.
    m_timeSpentInGameOnSessionStart = record.timeSpentInGame;
    record.appVersion = engine::Device().applicationVersion;
    record.sessionCount = Wrap32(std::int64_t{record.sessionCount} + 1);
    if (!isInterruption) {
        record.uninterruptedSessionCount =
            Wrap32(std::int64_t{record.uninterruptedSessionCount} + 1);
    }
    const engine::UtcTime last = FromStoredDateTime(record.lastSessionDateTime);
    // The year is compared too, because the same day number a year later is a different day.
    // InitializeUserData sets the last session to the install moment, so a first session on that
    // day takes the else branch: active days stay 0 and the day's count goes from 0 to 1.
    if (DayOfYear(now) != DayOfYear(last) || Year(now) != Year(last)) {
        record.activeDaysAfterInstall = Wrap32(std::int64_t{record.activeDaysAfterInstall} + 1);
        record.sessionDuringDayCount = 1;
    } else {
        record.sessionDuringDayCount = Wrap32(std::int64_t{record.sessionDuringDayCount} + 1);
    }
    if (record.cohortDateTime > 0) {
        // A clock set back before the install counts as the install day, not a negative one.
        const auto sinceInstall = now - FromStoredDateTime(record.cohortDateTime);
        // Counts full 24-hour spans, not calendar days: 23 hours after the install gives 0, 47
        // hours gives 1.
        record.daysAfterInstall =
            Wrap32(std::max<std::int64_t>(0, sinceInstall.count() / kMicrosecondsPerDay));
    } else {
        record.daysAfterInstall = 0;
    }
    // Has to follow the day comparison above, which needs the previous session's date.
    record.lastSessionDateTime = ToStoredDateTime(now);
    if (record.isNewUser) {
        TrackEvent(AnalyticsEvents::LAUNCH_FIRST_TIME, nullptr, ETrackingEndpoint::AMPLITUDE);
        record.isNewUser = false;
    }
    std::int64_t timeSinceLast = 0;
    // A lastSeen of 0 means no event has been recorded yet, and the gap is then reported as 0.
    if (record.lastSeen >= 1) {
        timeSinceLast =
            std::max<std::int64_t>(0, UnixSeconds(UtcNowNotBeforeEpoch(clock)) - record.lastSeen);
    }
    EventData& data = eventData();
    data.Clear();
    data.Add("session_during_day", record.sessionDuringDayCount);
    data.Add("time_since_last", timeSinceLast);
    data.Add("session_interrupted", isInterruption);
    TrackEvent(AnalyticsEvents::LAUNCH_SESSION_STARTED, &data, ETrackingEndpoint::AMPLITUDE);
    record.Save();
}

void AnalyticsModuleTracker::OnSessionEnded(bool isInterruption) {
    const AnalyticsUserData& record = userData();
    // Covers this session alone, unlike the record's running total. The fraction is cut off below,
    // so 12.9 seconds are sent as 12.
    const double sessionSeconds =
        World().GetClock().RealSeconds() - m_timeSinceStartupOnSessionStart;
    EventData& data = eventData();
    data.Clear();
    data.Add("session_time",
             Wrap32(std::max<std::int64_t>(0, static_cast<std::int64_t>(sessionSeconds))));
    data.Add("session_during_day", record.sessionDuringDayCount);
    data.Add("session_interrupted", isInterruption);
    TrackEvent(AnalyticsEvents::LAUNCH_SESSION_COMPLETED, &data, ETrackingEndpoint::AMPLITUDE);
}

void AnalyticsModuleTracker::OnConversionDataReceived() {
    TrackEvent(AnalyticsEvents::INSTALL_PARAMETERS_RECEIVED, nullptr, ETrackingEndpoint::AMPLITUDE);
    TrackEvent(AnalyticsEvents::INSTALL_PARAMETERS_RECEIVED, nullptr, ETrackingEndpoint::APPSFLYER);
}

void AnalyticsModuleTracker::SetAppsFlyerId(std::string appsFlyerId) {
    userData().appsFlyerId = std::move(appsFlyerId);
}

void AnalyticsModuleTracker::SetIDFA_GAID(std::string id) {
    userData().idfa_gaid = std::move(id);
}

void AnalyticsModuleTracker::OnBeforeTrackEvent(std::string_view eventName) {
    AnalyticsUserData& record = userData();
    const engine::Clock& clock = World().GetClock();
    if (m_hasSession) {
        const double sinceSessionStart = clock.RealSeconds() - m_timeSinceStartupOnSessionStart;
        // With a baseline of 100, events 5.2 and 8.9 seconds into the session store 105 and 108.
        record.timeSpentInGame =
            Wrap32(std::int64_t{m_timeSpentInGameOnSessionStart} +
                   std::max<std::int64_t>(0, static_cast<std::int64_t>(sinceSessionStart)));
    } else {
        ANALYTICS_DEBUG_ERROR("The event '" + std::string(eventName) +
                              "' happened BEFORE Session Start! Please report this to the Core "
                              "Team and try to find reproduction steps.");
    }
    record.lastSeen = UnixSeconds(UtcNowNotBeforeEpoch(clock));
    record.Save();
}

}  // namespace vantrel::analytics
