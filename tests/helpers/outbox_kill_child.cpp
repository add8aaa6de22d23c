// Logs numbered events through the working product-analytics client, which uploads them to
// the given URL, and every tenth one also through the working attribution client, which
// uploads to ATTRIBUTION_URL, until killed.
// Usage: outbox_kill_child DATA_DIR URL FIRST_NUMBER ATTRIBUTION_URL
// Prints "<n>" after each logEvent (and sendEvent) of the event with property "n" returned.
// Exits 2 when the outbox cannot be opened.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "bimbop/engine/log/log.h"
#include "bimbop/engine/time/clock.h"
#include "bimbop/sdk/outbox.h"
#include "bimbop/sdk/outbox_amplitude.h"
#include "bimbop/sdk/outbox_appsflyer.h"

#include "report_line.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s DATA_DIR URL FIRST_NUMBER ATTRIBUTION_URL\n", argv[0]);
        return 64;
    }
    engine::Log::SetConsoleEnabled(false);
    std::unique_ptr<sdk::Outbox> outbox;
    try {
        // Limits far above what a run logs before its kill: the test counts every event, and
        // none may go to the limit.
        outbox = sdk::Outbox::Open(argv[1], {1'000'000, std::size_t{1} << 31});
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
    sdk::AppsFlyerConfig attribution;
    attribution.baseUrl = argv[4];
    attribution.options.batchThreshold = 1;
    sdk::OutboxAppsFlyer attributionClient(*outbox, clock, attribution);
    attributionClient.initSDK("kill-test-dev-key", "kill-test-app", {});
    for (std::int64_t n = std::atoll(argv[3]);; ++n) {
        const sdk::Properties properties{{"n", n}};
        client.logEvent("kill_event", &properties);
        if (n % 10 == 0) {
            attributionClient.sendEvent("kill_event", {{"n", std::to_string(n)}});
        }
        Report(std::to_string(n));
        if (n % 7 == 0) {
            client.uploadEvents();
        }
    }
}
