// The user-data record reader: any stored text under each record's key loads a usable
// record, and the module tracker can count a session on whatever record it got.
#include <cstddef>
#include <cstdint>
#include <string>

#include "analytics/analytics_module_tracker.h"
#include "analytics/analytics_user_data.h"
#include "analytics/conversion_data.h"
#include "analytics/stored_date_time.h"
#include "bimbop/engine/json/json_record.h"
#include "fuzz_world.h"
#include "vantrel/analytics/analytics_module.h"
#include "vantrel/analytics/event_data.h"
#include "vantrel/analytics/user_data.h"
#include "vantrel/analytics/user_data_loader.h"

namespace {

using namespace vantrel::analytics;

// The module tracker with its interruption token in reach, to unregister it after each input.
class FuzzTracker : public AnalyticsModuleTracker {
  public:
    SessionInterruptionToken& Token() { return interruptionToken(); }
};

template <typename T>
void LoadChecked(engine::World& world, const std::string& key, const std::string& text) {
    world.Store().SetString(key, text);
    auto record = UserDataLoader::Load<T>(world, key);
    FUZZ_CHECK(record != nullptr && record->IsValid());
    // What the loader hands out is what is stored, and it reads back the same.
    const std::string stored = world.Store().GetString(key);
    FUZZ_CHECK(stored == text || stored == record->ToJson());
    auto again = engine::FromJson<T>(record->ToJson());
    FUZZ_CHECK(again.ok() && again.value().ToJson() == record->ToJson());
    EventData properties;
    record->Populate(properties);
    static_cast<void>(record->ToString());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzWorld& fuzz = FuzzWorld::Instance();
    engine::World& world = fuzz.World();
    const std::string text(reinterpret_cast<const char*>(data), size);

    LoadChecked<AnalyticsUserData>(world, std::string(AnalyticsModuleTracker::STORAGE_KEY), text);
    LoadChecked<ConversionData>(world, std::string(ConversionData::STORAGE_KEY), text);
    LoadChecked<EmptyUserData>(world, "NO_USER_DATA", text);

    // A session start and end on the record the stored text gave: date arithmetic on
    // arbitrary stored instants and counters.
    static AnalyticsModule* module = world.CreateObject("module")->AddComponent<AnalyticsModule>();
    world.Store().SetString(std::string(AnalyticsModuleTracker::STORAGE_KEY), text);
    FuzzTracker tracker;
    tracker.InternalInitialize(*module);
    tracker.OnSessionStart(size % 2 == 0);
    const auto& record = static_cast<const AnalyticsUserData&>(tracker.GetUserData());
    FUZZ_CHECK(!record.isNewUser);
    FUZZ_CHECK(record.lastSessionDateTime == ToStoredDateTime(fuzz.Clock().UtcNow()));
    fuzz.Clock().Advance(1.5);
    tracker.OnBeforeTrackEvent("fuzz");
    tracker.OnSessionEnded(false);
    module->RemoveInterruptionToken(tracker.Token());
    return 0;
}
