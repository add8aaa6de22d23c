#include "sdk/outbox_flush.h"

#include <memory>

#include "bimbop/sdk/http_transport.h"
#include "sdk/amplitude_protocol.h"
#include "sdk/appsflyer_protocol.h"
#include "sdk/endpoint_url.h"

namespace sdk {

namespace {

ServiceFlush FlushOne(Outbox& outbox, const std::string& url, std::string missing,
                      std::unique_ptr<UploadProtocol> protocol,
                      std::chrono::steady_clock::time_point deadline) {
    ServiceFlush flush;
    flush.service = std::string(protocol->Service());
    if (missing.empty() && !url.empty()) {
        if (const engine::Status usable = CheckEndpointUrl(url); !usable) {
            missing = "the upload URL " + usable.error();
        }
    }
    flush.configured = missing.empty();
    flush.reason = std::move(missing);
    if (flush.configured) {
        const std::unique_ptr<HttpTransport> transport = MakeHttpTransport();
        RoundOptions options;
        options.deadline = deadline;
        flush.report = RunUploadRound(outbox, *protocol, *transport, options);
    }
    flush.left = outbox.Count(flush.service);
    return flush;
}

}  // namespace

std::vector<ServiceFlush> FlushOutbox(Outbox& outbox, const ServicesConfig& config,
                                      std::chrono::milliseconds bound) {
    // Fixed once for both: with a bound of 2000 ms and a first round of 1500 ms, about 500 ms
    // remain for the second.
    const auto deadline = std::chrono::steady_clock::now() + bound;
    std::string amplitudeMissing;
    if (config.amplitudeUrl.empty()) {
        amplitudeMissing = "BIMBOP_AMPLITUDE_URL is not set";
    } else if (config.amplitudeApiKey.empty()) {
        amplitudeMissing = "no API key (BIMBOP_AMPLITUDE_API_KEY or the settings file)";
    }
    std::string appsFlyerMissing;
    if (config.appsFlyerUrl.empty()) {
        appsFlyerMissing = "BIMBOP_APPSFLYER_URL is not set";
    } else if (config.appsFlyerDevKey.empty()) {
        appsFlyerMissing = "no dev key (BIMBOP_APPSFLYER_DEV_KEY or the settings file)";
    } else if (config.appsFlyerAppId.empty()) {
        appsFlyerMissing = "no app id (BIMBOP_APPSFLYER_APP_ID or the settings file)";
    }
    std::vector<ServiceFlush> flushes;
    // The protocol is built even from empty settings, because FlushOne takes the service name from
    // it.
    flushes.push_back(
        FlushOne(outbox, config.amplitudeUrl, amplitudeMissing,
                 std::make_unique<AmplitudeProtocol>(config.amplitudeUrl, config.amplitudeApiKey),
                 deadline));
    flushes.push_back(
        FlushOne(outbox, config.appsFlyerUrl, appsFlyerMissing,
                 std::make_unique<AppsFlyerProtocol>(config.appsFlyerUrl, config.appsFlyerAppId,
                                                     config.appsFlyerDevKey),
                 deadline));
    return flushes;
}

}  // namespace sdk
