// Logs numbered events through the working product-analytics client, which uploads them to
// the given URL, until killed.
// Usage: outbox_kill_child DATA_DIR URL FIRST_NUMBER
// Prints "<n>" after each logEvent of the event with property "n" returned.
// Exits 2 when the outbox cannot be opened.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/log/log.h"
#include "engine/time/clock.h"
#include "sdk/outbox.h"
#include "sdk/outbox_amplitude.h"

#include "report_line.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s DATA_DIR URL FIRST_NUMBER\n", argv[0]);
        return 64;
    }
    engine::Log::SetConsoleEnabled(false);
    std::unique_ptr<sdk::Outbox> outbox;
    try {
        outbox = sdk::Outbox::Open(argv[1]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 2;
    }
    engine::SystemClock clock;
    sdk::AmplitudeUploadConfig upload{argv[2], "kill-test-key", true, {}};
    upload.options.batchThreshold = 5;
    sdk::OutboxAmplitude client(*outbox, clock, {"kill-child-device", "1", "Desktop", "Linux"},
                                upload);
    client.init("");
    for (std::int64_t n = std::atoll(argv[3]);; ++n) {
        const sdk::Properties properties{{"n", n}};
        client.logEvent("kill_event", &properties);
        Report(std::to_string(n));
        if (n % 7 == 0) {
            client.uploadEvents();
        }
    }
}
