/*
 * Turns the browser's asynchronous fetch into a blocking call between two threads. Send lists an
 * exchange under a fresh id, queues its start on the main thread and sleeps on a condition
 * variable. The page's end callback or Cancel then goes through Finish, which stores a response
 * under that id and wakes the sender. Only the id crosses between threads and page, so an end that
 * arrives after Send has removed its exchange finds nothing and is dropped. One mutex guards the
 * map, the id counter and each exchange's outcome.
 */
#include "app/web/fetch_transport.h"

#include <emscripten.h>
#include <emscripten/threading.h>

#include <condition_variable>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>

extern "C" {
// browser_library.js: starts a fetch on the main thread; its end calls bimbop_fetch_done.
void bimbop_page_fetch(int id, const char* method, const char* url, const char* headers,
                       const char* body, int bodyLength, int timeoutMs);
}

namespace app::web {

namespace {

// One fetch under way: what to send and the answer it waits for.
struct Exchange {
    int id = 0;
    std::string method;
    std::string url;
    std::string headers;
    std::string body;
    int timeoutMs = 0;
    bool done = false;
    sdk::HttpResponse response;
};

std::mutex exchangesMutex;
std::condition_variable exchangeDone;
std::map<int, std::shared_ptr<Exchange>> exchanges;
int nextId = 1;

// Runs on the main thread; an exchange cancelled meanwhile is no longer listed.
void StartOnMainThread(int id) {
    // The shared pointer keeps the strings passed below alive even if a cancelled Send erases its
    // entry meanwhile. The lock is released before the page is called, because an end reported
    // from within that call would take the same mutex again.
    std::shared_ptr<Exchange> exchange;
    {
        const std::lock_guard lock(exchangesMutex);
        const auto found = exchanges.find(id);
        if (found == exchanges.end()) {
            return;
        }
        exchange = found->second;
    }
    bimbop_page_fetch(exchange->id, exchange->method.c_str(), exchange->url.c_str(),
                      exchange->headers.c_str(), exchange->body.data(),
                      static_cast<int>(exchange->body.size()), exchange->timeoutMs);
}

void Finish(int id, sdk::HttpResponse response) {
    const std::lock_guard lock(exchangesMutex);
    const auto found = exchanges.find(id);
    if (found == exchanges.end()) {
        return;
    }
    found->second->response = std::move(response);
    found->second->done = true;
    // Wakes every waiting sender, as all exchanges share one condition variable; each rechecks its
    // own done flag and the others go back to sleep.
    exchangeDone.notify_all();
}

}  // namespace

sdk::HttpResponse FetchTransport::Send(const sdk::HttpRequest& request) {
    // The flag is never reset, so after a Cancel each later Send on this transport returns status
    // 0 without starting a fetch.
    if (cancelled_) {
        return {0, {}, "cancelled"};
    }
    auto exchange = std::make_shared<Exchange>();
    exchange->method = request.method;
    exchange->url = request.url;
    // Headers travel as one JSON text of name and value pairs, such as [["Accept","text/plain"]],
    // which keeps their order and any repeated name.
    nlohmann::json headers = nlohmann::json::array();
    for (const auto& [name, value] : request.headers) {
        headers.push_back({name, value});
    }
    exchange->headers = headers.dump();
    exchange->body = request.method == "POST" ? request.body : std::string();
    exchange->timeoutMs = static_cast<int>(request.timeout.count());
    {
        const std::lock_guard lock(exchangesMutex);
        exchange->id = nextId++;
        // Listed before the start is queued, since the main thread looks the exchange up by id and
        // does nothing when it is absent.
        exchanges[exchange->id] = exchange;
    }
    current_ = exchange->id;
    emscripten_async_run_in_main_runtime_thread(EM_FUNC_SIG_VI, StartOnMainThread, exchange->id);
    std::unique_lock lock(exchangesMutex);
    // The predicate covers an end that came before this wait began, as well as spurious wake-ups.
    exchangeDone.wait(lock, [&] { return exchange->done; });
    exchanges.erase(exchange->id);
    current_ = 0;
    return std::move(exchange->response);
}

void FetchTransport::Cancel() {
    cancelled_ = true;
    if (const int id = current_; id != 0) {
        Finish(id, {0, {}, "cancelled"});
    }
}

}  // namespace app::web

std::unique_ptr<sdk::HttpTransport> sdk::MakeHttpTransport() {
    return std::make_unique<app::web::FetchTransport>();
}

extern "C" {

/// The end of a fetch started by bimbop_page_fetch: an answer (status > 0, its body) or none
/// (status 0, why). Takes ownership of the malloc'ed texts.
EMSCRIPTEN_KEEPALIVE void bimbop_fetch_done(int id, int status, char* body, int bodyLength,
                                            char* error) {
    sdk::HttpResponse response;
    response.status = status;
    // An oversized answer is turned into a failure: status 200 with too long a body becomes status
    // 0 with an error and no body. A 404 within the limit still counts as an answer and keeps its
    // status and body.
    if (status > 0 && bodyLength > static_cast<int>(sdk::kMaxAnswerBytes)) {
        response.status = 0;
        response.error =
            "the answer is longer than " + std::to_string(sdk::kMaxAnswerBytes) + " bytes";
    } else if (status > 0) {
        response.body.assign(body, static_cast<std::size_t>(bodyLength));
    } else {
        response.error = error != nullptr ? error : "no answer";
    }
    std::free(body);
    std::free(error);
    app::web::Finish(id, std::move(response));
}
}
