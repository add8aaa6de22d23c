#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sdk::testing {

/// One answer the server gives: a status and a body, after a delay.
struct Reply {
    int status = 200;
    std::string body = R"({"code":200})";
    std::chrono::milliseconds delay{0};
};

/// One request the server received.
struct Received {
    std::string method;
    std::string path;
    std::string body;
    std::multimap<std::string, std::string> headers;
    std::string Header(const std::string& name) const {
        const auto found = headers.find(name);
        return found == headers.end() ? std::string() : found->second;
    }
};

/// An HTTP server on 127.0.0.1 with a free port, in a thread of its own. It answers requests
/// in order with the queued replies, then with `fallback` (200 unless set), or through
/// `decide` when set, and keeps every request it received.
class LoopbackServer {
  public:
    using Decide = std::function<Reply(const Received&)>;

    LoopbackServer() {
        const auto handle = [this](const httplib::Request& request, httplib::Response& response) {
            Received received{request.method, request.path, request.body, {}};
            for (const auto& [name, value] : request.headers) {
                received.headers.emplace(name, value);
            }
            std::unique_lock lock(mutex_);
            Reply reply = fallback_;
            if (decide_) {
                reply = decide_(received);
            } else if (!replies_.empty()) {
                reply = replies_.front();
                replies_.pop_front();
            }
            received_.push_back(std::move(received));
            lock.unlock();
            changed_.notify_all();
            std::this_thread::sleep_for(reply.delay);
            response.status = reply.status;
            response.set_content(reply.body, "application/json");
        };
        server_.Post(".*", handle);
        server_.Get(".*", handle);
        server_.set_tcp_nodelay(true);
        // Bound means listening: connections wait in the backlog until the thread accepts.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // A stop before the thread runs would be ignored and leave it listening for ever.
        while (!server_.is_running()) {
            std::this_thread::yield();
        }
    }
    ~LoopbackServer() {
        server_.stop();
        thread_.join();
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    std::string Url(const std::string& path = "/batch") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    void Queue(std::vector<Reply> replies) {
        const std::lock_guard lock(mutex_);
        replies_.insert(replies_.end(), replies.begin(), replies.end());
    }
    void SetFallback(Reply reply) {
        const std::lock_guard lock(mutex_);
        fallback_ = std::move(reply);
    }
    void SetDecide(Decide decide) {
        const std::lock_guard lock(mutex_);
        decide_ = std::move(decide);
    }
    std::vector<Received> Requests() const {
        const std::lock_guard lock(mutex_);
        return received_;
    }
    /// Waits (for another thread's upload) until `count` requests have arrived.
    bool WaitForRequests(std::size_t count,
                         std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, [&] { return received_.size() >= count; });
    }

  private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Reply> replies_;
    Reply fallback_;
    Decide decide_;
    std::vector<Received> received_;
};

/// A TCP port on 127.0.0.1 that accepts connections (into its backlog) and never answers.
class SilentServer {
  public:
    SilentServer();
    ~SilentServer();
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;
    std::string Url(const std::string& path = "/batch") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    /// Waits (for another thread's upload) until a connection is waiting to be accepted.
    bool WaitForConnection() const;

  private:
    int fd_ = -1;
    int port_ = 0;
};

/// A loopback URL whose port refuses connections (nothing listens there).
std::string RefusingUrl();

}  // namespace sdk::testing
