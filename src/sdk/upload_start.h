#pragma once

#include <memory>
#include <string>

#include "sdk/outbox.h"
#include "sdk/upload_protocol.h"
#include "sdk/upload_worker.h"

namespace sdk {

/// What a working client knows when it is asked to start uploading.
struct UploadStart {
    /// The client's name at the front of its log lines ("Amplitude").
    std::string client;
    std::string url;
    /// Whether the URL and every key and identifier the protocol needs are set...
    bool configured = false;
    /// ...and, when not, what is missing ("no upload URL or API key").
    std::string missing;
    /// False when another process uploads the outbox.
    bool mayUpload = true;
    bool verbose = false;
    UploadOptions options;
};

/// The upload worker of `protocol` over the platform's transport (MakeHttpTransport), or none with
/// the reason logged: nothing configured (logged only when verbose), a URL that may not be used (an
/// error), or another process uploading (a warning). The outbox must outlive the worker.
std::unique_ptr<UploadWorker> StartUploadOrSayWhy(Outbox& outbox, const UploadStart& start,
                                                  std::unique_ptr<UploadProtocol> protocol);

}  // namespace sdk
