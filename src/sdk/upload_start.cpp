#include "sdk/upload_start.h"

#include "engine/log/log.h"
#include "sdk/endpoint_url.h"
#include "sdk/http_transport.h"

namespace sdk {

std::unique_ptr<UploadWorker> StartUploadOrSayWhy(Outbox& outbox, const UploadStart& start,
                                                  std::unique_ptr<UploadProtocol> protocol) {
    if (!start.configured) {
        if (start.verbose) {
            engine::Log::Info(start.client + ": " + start.missing +
                              " configured; events stay in the outbox " +
                              outbox.FilePath().string());
        }
        return nullptr;
    }
    if (const std::string refused = CheckEndpointUrl(start.url); !refused.empty()) {
        engine::Log::Error(start.client + ": not uploading: the upload URL " + refused);
        return nullptr;
    }
    if (!start.mayUpload) {
        engine::Log::Warning(start.client + ": another process uploads the outbox " +
                             outbox.FilePath().string() + "; this one only records");
        return nullptr;
    }
    auto worker = std::make_unique<UploadWorker>(outbox, std::move(protocol), MakeHttpTransport(),
                                                 start.options, start.verbose);
    if (start.verbose) {
        engine::Log::Info(start.client + ": uploading to " + start.url);
    }
    return worker;
}

}  // namespace sdk
