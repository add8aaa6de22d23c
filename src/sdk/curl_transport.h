#pragma once

#include <atomic>
#include <memory>

#include "bimbop/sdk/http_transport.h"

namespace sdk {

/// HTTP over libcurl: https with certificate and host verification, plain http only to
/// loopback (other URLs are refused without a connection), no redirects, connections kept
/// alive between exchanges. Plain http never goes through a proxy (it would see the keys in
/// clear); https honours the usual proxy variables (https_proxy, all_proxy, no_proxy). An
/// answer body longer than kMaxAnswerBytes fails the exchange. Cancel wakes a waiting Send
/// at once.
class CurlTransport : public HttpTransport {
  public:
    CurlTransport();
    ~CurlTransport() override;
    CurlTransport(const CurlTransport&) = delete;
    CurlTransport& operator=(const CurlTransport&) = delete;

    HttpResponse Send(const HttpRequest& request) override;
    void Cancel() override;

  private:
    struct Handles;
    std::unique_ptr<Handles> handles_;
    std::atomic<bool> cancelled_{false};
};

}  // namespace sdk
