#pragma once

#include <atomic>

#include "bimbop/sdk/http_transport.h"

namespace app::web {

/// HTTP through the browser's fetch: Send runs on the upload worker's thread, starts the
/// fetch on the page's main thread and waits for its answer, its time-out (an AbortController)
/// or a cancel. The browser decides about certificates, proxies and CORS; the endpoint must
/// answer CORS requests from the page's origin. An answer body longer than
/// sdk::kMaxAnswerBytes fails the exchange. Never call Send on the main thread: it would wait
/// for itself.
class FetchTransport : public sdk::HttpTransport {
  public:
    sdk::HttpResponse Send(const sdk::HttpRequest& request) override;
    void Cancel() override;

  private:
    std::atomic<bool> cancelled_{false};
    std::atomic<int> current_{0};
};

}  // namespace app::web
