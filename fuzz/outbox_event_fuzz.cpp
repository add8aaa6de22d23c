// Any bytes as the body of an outbox event, as the inspector reads it: the body either reads,
// as an object whose own properties are an object, or is refused with a reason; whatever reads
// writes back a text that reads again to the same value, and no depth reaches the stack.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/command_line/outbox_body.h"
#include "fuzz_world.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    sdk::OutboxEvent event;
    event.service = "amplitude";
    event.eventType = "Fuzzed";
    event.body.assign(reinterpret_cast<const char*>(data), size);

    const auto read = app::ReadOutboxEvent(event);
    if (!read) {
        FUZZ_CHECK(!read.error().empty());
        return 0;
    }
    FUZZ_CHECK(read->body.is_object());
    FUZZ_CHECK(read->properties.is_object());
    const std::string written =
        read->body.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    const auto again = app::ParseBoundedJson(written);
    FUZZ_CHECK(again.ok());
    FUZZ_CHECK(again->dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) ==
               written);
    return 0;
}
