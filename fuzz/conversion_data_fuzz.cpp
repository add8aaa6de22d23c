// Attribution text through SetConversionData: any text ends in matching key and value lists
// that are stored, read back the same and populate a map.
#include <cstddef>
#include <cstdint>
#include <string>

#include "analytics/conversion_data.h"
#include "bimbop/engine/json/json_record.h"
#include "fuzz_world.h"
#include "vantrel/analytics/event_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vantrel::analytics;
    FuzzWorld& fuzz = FuzzWorld::Instance();
    const std::string text(reinterpret_cast<const char*>(data), size);

    ConversionData record;
    record.BindWorld(fuzz.World());
    record.storageKey = ConversionData::STORAGE_KEY;
    record.SetConversionData(text);
    FUZZ_CHECK(record.CachedKeys().size() == record.CachedValues().size());
    FUZZ_CHECK(record.IsValid());

    auto stored = engine::FromJson<ConversionData>(record.ToJson());
    FUZZ_CHECK(stored.ok());
    FUZZ_CHECK(stored.value().CachedKeys() == record.CachedKeys());
    FUZZ_CHECK(stored.value().CachedValues() == record.CachedValues());

    EventData properties;
    record.Populate(properties);
    FUZZ_CHECK(properties.Count() <= record.CachedKeys().size());
    return 0;
}
