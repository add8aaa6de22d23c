#include "bimbop/sdk/upload_start.h"

#include "bimbop/engine/log/log.h"
#include "bimbop/sdk/http_transport.h"
#include "sdk/endpoint_url.h"

namespace sdk {
namespace {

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
    if (const engine::Status usable = CheckEndpointUrl(start.url); !usable) {
        engine::Log::Error(start.client + ": not uploading: the upload URL " + usable.error());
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

}  // namespace

void ClientUpload::Start(Outbox& outbox, const UploadStart& start,
                         std::unique_ptr<UploadProtocol> protocol) {
    if (!worker_) {
        worker_ = StartUploadOrSayWhy(outbox, start, std::move(protocol));
    }
}

void ClientUpload::SetVerbose(bool verbose) {
    if (worker_) {
        worker_->SetVerbose(verbose);
    }
}

void ClientUpload::NoteAppended() {
    if (worker_) {
        worker_->NoteAppended();
    }
}

void ClientUpload::RequestUpload() {
    if (worker_) {
        worker_->RequestUpload();
    }
}

void ClientUpload::BeginStop() {
    if (worker_) {
        worker_->BeginStop();
    }
}

void ClientUpload::Stop() {
    if (worker_) {
        worker_->Stop();
        worker_.reset();
    }
}

}  // namespace sdk
