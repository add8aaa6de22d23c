#pragma once

#include <memory>
#include <string>

#include "bimbop/sdk/outbox.h"
#include "bimbop/sdk/upload_protocol.h"
#include "bimbop/sdk/upload_worker.h"

namespace sdk {

/// What a working client knows when it is asked to start uploading.
struct UploadStart {
    /// The client's name at the front of its log lines ("Amplitude").
    std::string client;
    /// Where the events go.
    std::string url;
    /// Whether the URL and every key and identifier the protocol needs are set...
    bool configured = false;
    /// ...and, when not, what is missing ("no upload URL or API key").
    std::string missing;
    /// False when another process uploads the outbox.
    bool mayUpload = true;
    /// Whether the worker logs every round.
    bool verbose = false;
    /// When and how long the worker uploads.
    UploadOptions options;
};

/// A client's upload worker, when one runs: started once the client knows its keys, stopped
/// at shutdown. The calls that pass on to the worker do nothing while none runs.
class ClientUpload {
  public:
    /// Starts the worker of `protocol` over the platform's transport (MakeHttpTransport), or none
    /// with the reason logged: nothing configured (logged only when verbose), a URL that may not be
    /// used (an error), or another process uploading (a warning). Ignored while a worker runs. The
    /// outbox must outlive the worker.
    void Start(Outbox& outbox, const UploadStart& start, std::unique_ptr<UploadProtocol> protocol);
    /// Whether a worker runs.
    bool IsRunning() const { return worker_ != nullptr; }

    /// Logs every round that sent something while true.
    void SetVerbose(bool verbose);
    /// Tells the worker that an event was appended.
    void NoteAppended();
    /// Asks the worker for a round now.
    void RequestUpload();
    /// Starts the worker's shutdown bound and returns at once.
    void BeginStop();
    /// Stops the worker and its thread (see UploadWorker::Stop); afterwards none runs.
    void Stop();

  private:
    std::unique_ptr<UploadWorker> worker_;
};

}  // namespace sdk
