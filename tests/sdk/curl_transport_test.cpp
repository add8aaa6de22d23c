/*
 * Checks how CurlTransport treats the proxy environment variables: a plain http request goes
 * straight to its server, while an https request goes to the proxy named by https_proxy. Loopback
 * servers play both ends, so a test can see where a connection arrives. The environment belongs to
 * the whole process, so ScopedEnvironment sets it before the transport is made and restores it
 * when the test ends.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "sdk/curl_transport.h"
#include "sdk/loopback_server.h"

namespace sdk {
namespace {

// Sets environment variables for the test and puts back what was there.
class ScopedEnvironment {
  public:
    ScopedEnvironment(const std::vector<std::string>& names, const std::string& value) {
        for (const std::string& name : names) {
            const char* old = std::getenv(name.c_str());
            // The old value is copied before setenv, which may invalidate the pointer from getenv.
            // An empty optional marks a variable that was not set, so the destructor removes it
            // instead of leaving it empty.
            saved_.push_back({name, old == nullptr ? std::nullopt : std::optional(old)});
            ::setenv(name.c_str(), value.c_str(), 1);
        }
    }
    ~ScopedEnvironment() {
        for (const auto& [name, old] : saved_) {
            if (old) {
                ::setenv(name.c_str(), old->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

const std::vector<std::string> kProxyVariables = {"http_proxy",  "HTTP_PROXY", "https_proxy",
                                                  "HTTPS_PROXY", "all_proxy",  "ALL_PROXY"};

TEST(CurlTransportTest, PlainHttpNeverGoesThroughAProxy) {
    testing::LoopbackServer service;
    testing::LoopbackServer proxy;
    // An exception for loopback hosts inherited from the machine would bypass the proxy and let
    // this test pass for the wrong reason.
    const ScopedEnvironment noExceptions({"no_proxy", "NO_PROXY"}, "");
    const ScopedEnvironment proxied(kProxyVariables, proxy.Url("/"));
    CurlTransport transport;
    HttpRequest request;
    request.url = service.Url();
    request.body = R"({"api_key":"in clear"})";
    EXPECT_EQ(transport.Send(request).status, 200);
    EXPECT_EQ(service.Requests().size(), 1u);
    EXPECT_TRUE(proxy.Requests().empty());
}

TEST(CurlTransportTest, HttpsHonoursTheProxyVariables) {
    // The proxy accepts and never answers: the connection reaching it is the proof, and no
    // name is looked up nor any outside host reached.
    testing::SilentServer proxy;
    const ScopedEnvironment noExceptions({"no_proxy", "NO_PROXY"}, "");
    const ScopedEnvironment proxied({"https_proxy"}, proxy.Url("/"));
    CurlTransport transport;
    HttpRequest request;
    request.url = "https://collector.example.invalid/batch";
    // The proxy stays silent, so this timeout is what ends Send, with status 0 for want of an
    // answer.
    request.timeout = std::chrono::milliseconds(300);
    EXPECT_EQ(transport.Send(request).status, 0);
    EXPECT_TRUE(proxy.WaitForConnection());
}

}  // namespace
}  // namespace sdk
