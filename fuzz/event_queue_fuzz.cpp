// Stored pending-event text through the queue reader, as the module reads it at start-up: any
// text either reads or is reported with a reason, and a queue that reads writes back a text
// that reads again to the same queue; every record rebuilds its maps as the drain does and has
// an insert id, whatever the stored ids (the bytes after the first NUL) say.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "analytics/track_event_cache_data_queue.h"
#include "fuzz_world.h"
#include "vantrel/analytics/event_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vantrel::analytics;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\0');
    const std::string_view text = input.substr(0, split);
    const std::string_view insertIds =
        split == std::string_view::npos ? std::string_view() : input.substr(split + 1);

    engine::Result<TrackEventCacheDataQueue> queue =
        TrackEventCacheDataQueue::FromStoredText(text, nullptr, insertIds);
    if (!queue) {
        FUZZ_CHECK(!queue.error().empty());
        return 0;
    }
    std::string written;
    queue.value().AppendStoredText(written);
    engine::Result<TrackEventCacheDataQueue> again =
        TrackEventCacheDataQueue::FromStoredText(written);
    FUZZ_CHECK(again.ok());
    std::string rewritten;
    again.value().AppendStoredText(rewritten);
    FUZZ_CHECK(rewritten == written);

    EventData eventData;
    EventData userData;
    const std::size_t count = queue->Count();
    for (std::size_t i = 0; i < count; ++i) {
        const TrackEventCacheData& record = queue->Dequeue();
        FUZZ_CHECK(!record.insertId.empty());
        record.ReadEventData(eventData);
        record.ReadUserData(userData);
    }
    FUZZ_CHECK(queue->Count() == 0);
    return 0;
}
