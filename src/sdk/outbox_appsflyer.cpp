#include "bimbop/sdk/outbox_appsflyer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <sstream>
#include <utility>

#include "bimbop/engine/core/result.h"
#include "bimbop/engine/core/scene_object.h"
#include "bimbop/engine/log/log.h"
#include "bimbop/sdk/http_transport.h"
#include "engine/core/main_thread.h"
#include "engine/store/data_file.h"
#include "sdk/appsflyer_protocol.h"
#include "sdk/random_id.h"
#include "sdk/utc_text.h"

namespace sdk {

// What the posted answers need; they hold it weakly, so answers still on their way when the
// client goes are dropped.
struct OutboxAppsFlyer::Delivery {
    const engine::Clock* clock = nullptr;
    engine::Handle<engine::SceneObject> listenerObject;
    bool debug = false;
    bool pending = false;
    std::function<void(bool, const std::string&)> observer;
    std::unique_ptr<HttpTransport> transport = MakeHttpTransport();
};

namespace {

// Pads the time to at least 13 digits and adds 19 random ones: 1700000000000 gives
// "1700000000000-" and the digits. InstallTimeOf reads the time back, so it must stay first, with
// the dash right after it.
std::string NewInstallId(std::int64_t nowMs) {
    char time[24];
    std::snprintf(time, sizeof time, "%013lld", static_cast<long long>(nowMs));
    return std::string(time) + "-" + RandomDigits(19);
}

// The file's text, at most one byte past the answer bound: enough for the module to see the
// text as too long (and fall back) without reading a huge file whole. Only a regular file is
// read, so that a fifo or a device at the path cannot hold up the start.
engine::Result<std::string> ReadConversionFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return engine::Failure(std::strerror(errno));
    }
    const engine::FileDescriptor file(fd);
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        return engine::Failure("it is not a regular file");
    }
    std::string text(kMaxAnswerBytes + 1, '\0');
    std::size_t read = 0;
    while (read < text.size()) {
        const ssize_t got = ::read(fd, text.data() + read, text.size() - read);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return engine::Failure(std::strerror(errno));
        }
        if (got == 0) {
            break;
        }
        read += static_cast<std::size_t>(got);
    }
    text.resize(read);
    return text;
}

// Parses the digits before the first dash, so "1700000000000-123" gives 1700000000000. A prefix
// that is not a number leaves 0.
std::int64_t InstallTimeOf(std::string_view installId) {
    std::int64_t ms = 0;
    std::from_chars(installId.data(), installId.data() + installId.find('-'), ms);
    return ms;
}

template <typename DeliveryState>
void Deliver(DeliveryState& delivery, bool success, const std::string& text) {
    // Cleared first, even when no listener is found, so a listener may call startSDK again from
    // inside its callback.
    delivery.pending = false;
    // Looked up at delivery rather than in initSDK, so an object destroyed in the meantime, or
    // about to be, gets no call.
    engine::SceneObject* object = delivery.listenerObject.Get();
    ConversionDataListener* listener = object == nullptr || object->IsDestroyPending()
                                           ? nullptr
                                           : object->GetComponent<ConversionDataListener>();
    if (listener == nullptr) {
        engine::Log::Warning(
            "AppsFlyer: conversion data arrived but no listener is registered; dropped");
        return;
    }
    if (delivery.observer) {
        delivery.observer(success, text);
    }
    if (delivery.debug) {
        engine::Log::Info(std::string("AppsFlyer: delivering conversion data ") +
                          (success ? "success: " : "failure: ") + text);
    }
    if (success) {
        listener->onConversionDataSuccess(text);
    } else {
        listener->onConversionDataFail(text);
    }
}

// `queue` is the main thread's, taken there: a request thread may answer after it closed.
template <typename DeliveryState>
void PostAnswer(engine::MainThreadQueue& queue, const std::weak_ptr<DeliveryState>& weak,
                bool success, std::string text) {
    queue.Post([weak, success, text = std::move(text)] {
        // The lock keeps the state alive for the whole delivery, even if the listener shuts the
        // client down in its callback.
        if (const auto delivery = weak.lock()) {
            Deliver(*delivery, success, text);
        }
    });
}

// Checks once per frame (each drain of the main-thread queue) whether the answer is due.
template <typename DeliveryState>
void PostWhenDue(const std::weak_ptr<DeliveryState>& weak, double dueAt, std::string text) {
    engine::MainThreadQueue::Instance().Post([weak, dueAt, text = std::move(text)]() mutable {
        const auto delivery = weak.lock();
        if (!delivery) {
            return;
        }
        // An answer due at 12.0 seconds is posted again by a check at 11.98 and delivered by the
        // first check at or after 12.0.
        if (delivery->clock->RealSeconds() >= dueAt) {
            Deliver(*delivery, true, text);
        } else {
            PostWhenDue(weak, dueAt, std::move(text));
        }
    });
}

}  // namespace

OutboxAppsFlyer::OutboxAppsFlyer(Outbox& outbox, const engine::Clock& clock, AppsFlyerConfig config)
    : outbox_(outbox),
      clock_(clock),
      config_(std::move(config)),
      launchMs_(UtcMilliseconds(clock)),
      delivery_(std::make_shared<Delivery>()) {
    const std::string proposed = NewInstallId(launchMs_);
    // The proposal is stored only when no identifier exists yet, so getting it back means this is
    // the first launch. Later launches get the stored one, and with it the original install time.
    installId_ = outbox_.GetOrSetValue(kInstallIdKey, proposed);
    firstLaunch_ = installId_ == proposed;
    installTimeMs_ = InstallTimeOf(installId_);
    delivery_->clock = &clock_;
}

OutboxAppsFlyer::~OutboxAppsFlyer() {
    Shutdown();
}

void OutboxAppsFlyer::setIsDebug(bool enabled) {
    if (delivery_) {
        delivery_->debug = enabled;
    }
    clientUpload_.SetVerbose(enabled);
}

void OutboxAppsFlyer::SetAnswerObserver(
    std::function<void(bool success, const std::string& text)> observer) {
    if (delivery_) {
        delivery_->observer = std::move(observer);
    }
}

void OutboxAppsFlyer::initSDK(const std::string& devKey, const std::string& appId,
                              engine::Handle<engine::SceneObject> callbackObject) {
    if (!delivery_) {
        return;
    }
    delivery_->listenerObject = callbackObject;
    if (!clientUpload_.IsRunning()) {
        StartUpload(config_.devKeyOverride.empty() ? devKey : config_.devKeyOverride,
                    config_.appIdOverride.empty() ? appId : config_.appIdOverride);
    }
}

void OutboxAppsFlyer::StartUpload(const std::string& devKey, const std::string& appId) {
    UploadStart start{"AppsFlyer",
                      config_.baseUrl,
                      !config_.baseUrl.empty() && !devKey.empty() && !appId.empty(),
                      "no upload URL, dev key or app id",
                      config_.mayUpload,
                      delivery_->debug,
                      config_.options};
    clientUpload_.Start(outbox_, start,
                        std::make_unique<AppsFlyerProtocol>(config_.baseUrl, appId, devKey));
}

// Later launches reuse the answer stored at the first, with only is_first_launch changed to false.
// When that is missing or not a JSON object, an answer is built from the install time again, but
// not stored.
std::string OutboxAppsFlyer::OrganicAnswer() {
    if (!firstLaunch_) {
        const auto cached = outbox_.GetValue(kConversionDataKey);
        auto answer = nlohmann::ordered_json::parse(cached.value_or(""), nullptr, false);
        if (answer.is_object()) {
            answer["is_first_launch"] = false;
            return answer.dump();
        }
    }
    nlohmann::ordered_json answer = {{"af_status", "Organic"},
                                     {"af_message", "organic install"},
                                     {"is_first_launch", firstLaunch_},
                                     {"install_time", UtcText(installTimeMs_)}};
    std::string text = answer.dump();
    if (firstLaunch_) {
        outbox_.SetValue(kConversionDataKey, text);
    }
    return text;
}

void OutboxAppsFlyer::startSDK() {
    if (!delivery_ || delivery_->pending) {
        return;
    }
    const AttributionSource& source = config_.attribution;
    const std::weak_ptr<Delivery> weak = delivery_;
    switch (source.kind) {
        case AttributionSource::Kind::None:
            if (delivery_->debug) {
                engine::Log::Info("AppsFlyer: the attribution source is 'none'; no answer comes");
            }
            return;
        case AttributionSource::Kind::Organic:
            delivery_->pending = true;
            PostWhenDue(weak, clock_.RealSeconds() + source.delaySeconds, OrganicAnswer());
            return;
        case AttributionSource::Kind::File: {
            delivery_->pending = true;
            engine::Result<std::string> text = ReadConversionFile(source.text);
            if (!text) {
                PostAnswer(
                    engine::MainThreadQueue::Instance(), weak, false,
                    "cannot read the conversion data file " + source.text + ": " + text.error());
            } else {
                PostAnswer(engine::MainThreadQueue::Instance(), weak, true,
                           std::move(text).value());
            }
            return;
        }
        case AttributionSource::Kind::Fail:
            delivery_->pending = true;
            PostAnswer(engine::MainThreadQueue::Instance(), weak, false, source.text);
            return;
        case AttributionSource::Kind::Url:
            RequestUrl();
            return;
    }
}

void OutboxAppsFlyer::RequestUrl() {
    delivery_->pending = true;
    if (urlRequest_.joinable()) {
        // The last request's answer has been delivered, so its thread is ending.
        urlRequest_.join();
    }
    const std::weak_ptr<Delivery> weak = delivery_;
    urlRequest_ = std::thread(
        [weak, queue = engine::MainThreadQueue::Current(), transport = delivery_->transport.get(),
         url = config_.attribution.text, timeout = config_.options.requestTimeout] {
            HttpRequest request;
            request.method = "GET";
            request.url = url;
            request.timeout = timeout;
            const HttpResponse response = transport->Send(request);
            if (response.status == 200) {
                PostAnswer(*queue, weak, true, response.body);
            } else if (response.status == 0) {
                PostAnswer(*queue, weak, false, "GET " + url + " got no answer: " + response.error);
            } else {
                PostAnswer(*queue, weak, false,
                           "GET " + url + " answered " + std::to_string(response.status));
            }
        });
}

void OutboxAppsFlyer::sendEvent(const std::string& eventName, const TextProperties& eventValues) {
    const std::int64_t now = UtcMilliseconds(clock_);
    nlohmann::ordered_json values = nlohmann::ordered_json::object();
    for (const TextProperty& value : eventValues) {
        values[value.key] = value.value;
    }
    const auto replace = nlohmann::ordered_json::error_handler_t::replace;
    const nlohmann::ordered_json body = {{"appsflyer_id", installId_},
                                         {"eventName", eventName},
                                         {"eventValue", values.dump(-1, ' ', false, replace)},
                                         {"eventTime", UtcText(now)},
                                         {"af_events_api", "true"}};
    OutboxEvent event;
    event.service = "appsflyer";
    event.insertId = RandomUuid();
    event.freshInsertId = true;
    event.eventType = eventName;
    event.timeMs = now;
    event.sessionId = launchMs_;
    event.body = body.dump(-1, ' ', false, replace);
    if (!outbox_.Append(event)) {
        return;
    }
    if (delivery_ && delivery_->debug) {
        engine::Log::Info("AppsFlyer: recorded '" + eventName + "'");
    }
    clientUpload_.NoteAppended();
}

void OutboxAppsFlyer::BeginShutdown() {
    clientUpload_.BeginStop();
}

void OutboxAppsFlyer::Shutdown() {
    clientUpload_.Stop();
    if (delivery_) {
        delivery_->transport->Cancel();
        if (urlRequest_.joinable()) {
            urlRequest_.join();
        }
        delivery_.reset();
    }
}

}  // namespace sdk
