/*
 * Sends one HTTP request at a time over a reusable libcurl easy handle, driven through a multi
 * handle so that a wait can be interrupted. Send checks the URL, sets every option afresh, then
 * alternates between performing the transfer and polling until it finishes, fails or is cancelled.
 * Cancel may come from another thread: it shares only the atomic flag and the multi handle's
 * wake-up with Send. The flag is never cleared here, so every Send after a Cancel answers
 * "cancelled".
 */
#include "sdk/curl_transport.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <mutex>
#include <stdexcept>

#include "sdk/endpoint_url.h"

namespace sdk {

namespace {

// curl_global_init is not thread-safe on every build of the library, so it runs once, before
// the first handle of any thread.
void InitialiseCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Handed to the write callback through a void pointer. The flag records why the callback refused
// data, which libcurl's write error alone would not tell.
struct BodyCollector {
    std::string* body;
    std::size_t limit;
    bool tooLarge = false;
};

// Returning less than was handed over makes libcurl end the transfer with a write error.
std::size_t CollectBody(char* data, std::size_t size, std::size_t count, void* target) {
    auto& collector = *static_cast<BodyCollector*>(target);
    const std::size_t bytes = size * count;
    // Written as a subtraction so that adding the sizes cannot overflow. The body starts empty and
    // grows only past this test, so it never exceeds the limit. With a limit of 10 and 8 bytes
    // held, a block of 2 fits and one of 3 ends the transfer.
    if (bytes > collector.limit - collector.body->size()) {
        collector.tooLarge = true;
        return 0;
    }
    collector.body->append(data, bytes);
    return bytes;
}

bool IsHttps(const std::string& url) {
    constexpr std::string_view kScheme = "https://";
    return url.size() >= kScheme.size() &&
           std::equal(kScheme.begin(), kScheme.end(), url.begin(), [](char a, char b) {
               return a == std::tolower(static_cast<unsigned char>(b));
           });
}

// Frees the list on every way out of Send. libcurl does not copy it, so it must outlive the
// transfer.
struct HeaderList {
    curl_slist* list = nullptr;
    ~HeaderList() { curl_slist_free_all(list); }
};

// Polls wake at least this often even without a wake-up call, so that a lost wake-up can
// delay a cancel by no more than this.
constexpr int kPollMilliseconds = 100;

}  // namespace

struct CurlTransport::Handles {
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
};

CurlTransport::CurlTransport() : handles_(std::make_unique<Handles>()) {
    InitialiseCurlOnce();
    handles_->multi = curl_multi_init();
    handles_->easy = curl_easy_init();
    if (handles_->multi == nullptr || handles_->easy == nullptr) {
        // The destructor does not run when the constructor throws, so the handles are released
        // here. Both cleanup calls accept null, whichever one failed.
        curl_easy_cleanup(handles_->easy);
        curl_multi_cleanup(handles_->multi);
        throw std::runtime_error("CurlTransport: cannot create the libcurl handles");
    }
}

CurlTransport::~CurlTransport() {
    curl_easy_cleanup(handles_->easy);
    curl_multi_cleanup(handles_->multi);
}

void CurlTransport::Cancel() {
    // The flag is set before the wake-up, so a Send roused by it finds the flag already set.
    // curl_multi_wakeup is the multi call libcurl allows from another thread.
    cancelled_.store(true);
    curl_multi_wakeup(handles_->multi);
}

HttpResponse CurlTransport::Send(const HttpRequest& request) {
    HttpResponse response;
    if (cancelled_.load()) {
        response.error = "cancelled";
        return response;
    }
    if (const engine::Status usable = CheckEndpointUrl(request.url); !usable) {
        response.error = usable.error();
        return response;
    }
    CURL* easy = handles_->easy;
    // Drops the options of the previous request, including pointers to its local buffers, but
    // keeps live connections for reuse.
    curl_easy_reset(easy);
    HeaderList headers;
    for (const auto& [name, value] : request.headers) {
        headers.list = curl_slist_append(headers.list, (name + ": " + value).c_str());
    }
    // An empty Expect header stops libcurl from waiting for "100 Continue" on large bodies.
    headers.list = curl_slist_append(headers.list, "Expect:");
    // Starts empty so that the end of Send can tell whether libcurl wrote a detailed message.
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect could lead to an address CheckEndpointUrl has not seen; a 3xx answer is returned
    // as it is.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // Keeps libcurl from using signals for timeouts, which would affect the whole process when
    // several threads run.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout.count()));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.timeout.count()));
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers.list);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
    BodyCollector collector{&response.body, kMaxAnswerBytes};
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, CollectBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &collector);
    if (!IsHttps(request.url)) {
        // An empty proxy name overrides every proxy variable of the environment.
        curl_easy_setopt(easy, CURLOPT_PROXY, "");
    }
    if (request.method == "POST") {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // libcurl keeps this pointer without copying, so the body must stay unchanged until the
        // transfer ends. The explicit size lets it contain zero bytes.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(request.body.size()));
    } else {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }

    CURLM* multi = handles_->multi;
    curl_multi_add_handle(multi, easy);
    CURLcode result = CURLE_OK;
    bool done = false;
    while (!done) {
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
            if (message->msg == CURLMSG_DONE) {
                result = message->data.result;
                done = true;
            }
        }
        // Completion is tested before cancellation, so an exchange that finished in this pass
        // keeps its result even if Cancel has just been called.
        if (done) {
            break;
        }
        if (cancelled_.load()) {
            result = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        curl_multi_poll(multi, nullptr, 0, kPollMilliseconds, nullptr);
    }
    // Must come before Send returns on every path: the next Send adds the same easy handle again,
    // and the transfer uses buffers local to this call.
    curl_multi_remove_handle(multi, easy);

    if (result == CURLE_ABORTED_BY_CALLBACK) {
        response.body.clear();
        response.error = "cancelled";
    } else if (collector.tooLarge) {
        response.body.clear();
        response.error = "the answer is longer than " + std::to_string(kMaxAnswerBytes) + " bytes";
    } else if (result != CURLE_OK) {
        response.body.clear();
        response.error = errorText[0] != '\0' ? errorText : curl_easy_strerror(result);
    } else {
        // Any HTTP status counts as a completed exchange: a 400 or 500 arrives with its body and
        // no error text.
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.status);
    }
    return response;
}

std::unique_ptr<HttpTransport> MakeHttpTransport() {
    return std::make_unique<CurlTransport>();
}

}  // namespace sdk
