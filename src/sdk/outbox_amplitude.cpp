#include "bimbop/sdk/outbox_amplitude.h"

#include <array>
#include <utility>

#include "bimbop/engine/log/log.h"
#include "sdk/amplitude_protocol.h"
#include "sdk/json_members.h"
#include "sdk/random_id.h"
#include "sdk/utc_text.h"

namespace sdk {

namespace {

constexpr std::size_t kMinimumDeviceIdLength = 5;
// An event this large could never go out in a request of at most 1 MB.
constexpr std::size_t kMaxEventBytes = 1024 * 1024 - 1024;

struct OptionField {
    std::string_view option;
    std::string_view field;
};

// Record erases by exact key, so a field here must be spelled as in the event JSON. Erasing one
// that the event lacks has no effect.
constexpr std::array<OptionField, 13> kOptionFields{{
    {"disableCity", "city"},
    {"disableCountry", "country"},
    {"disableCarrier", "carrier"},
    {"disableIPAddress", "ip"},
    {"disableIDFA", "idfa"},
    {"disableIDFV", "idfv"},
    {"disableADID", "adid"},
    {"disableOSName", "os_name"},
    {"disableOSVersion", "os_version"},
    {"disablePlatform", "platform"},
    {"disableVersionName", "app_version"},
    {"disableDeviceModel", "device_model"},
    {"disableLanguage", "language"},
}};

// Length is counted in bytes: "abcd" (4) is replaced, "abcde" (5) is kept. The replacement is not
// stored, so the next run draws another one.
std::string CheckedDeviceId(std::string deviceId) {
    if (deviceId.size() >= kMinimumDeviceIdLength) {
        return deviceId;
    }
    engine::Log::Warning("Amplitude: the device identifier '" + deviceId + "' is shorter than " +
                         std::to_string(kMinimumDeviceIdLength) +
                         " characters; using a random one for this run");
    return RandomUuid();
}

nlohmann::ordered_json PropertiesJson(const Properties& properties) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    SetMembers(object, properties, PropertyJson);
    return object;
}

}  // namespace

nlohmann::ordered_json PropertyJson(const PropertyValue& value) {
    return std::visit(
        [](const auto& held) -> nlohmann::ordered_json {
            using T = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return nullptr;
            } else {
                return held;
            }
        },
        value);
}

OutboxAmplitude::OutboxAmplitude(Outbox& outbox, const engine::Clock& clock,
                                 AmplitudeDeviceFacts facts, AmplitudeUploadConfig upload)
    : outbox_(outbox), clock_(clock), facts_(std::move(facts)), upload_(std::move(upload)) {
    facts_.deviceId = CheckedDeviceId(std::move(facts_.deviceId));
    if (const auto stored = outbox_.GetValue(kSessionKey)) {
        if (session_.Restore(*stored)) {
            storedSession_ = *stored;
        } else {
            engine::Log::Warning("Amplitude: the stored session '" + *stored + "' under '" +
                                 std::string(kSessionKey) + "' in " + outbox_.FilePath().string() +
                                 " does not read; starting anew");
        }
    }
}

OutboxAmplitude::~OutboxAmplitude() {
    Shutdown();
}

void OutboxAmplitude::setMinTimeBetweenSessionsMillis(std::int64_t milliseconds) {
    session_.SetMinTimeBetweenSessions(milliseconds);
}

void OutboxAmplitude::StoreSession() {
    std::string stored = session_.Stored();
    if (session_.SessionId() != 0 && stored != storedSession_ &&
        outbox_.SetValue(kSessionKey, stored)) {
        storedSession_ = std::move(stored);
    }
}

void OutboxAmplitude::setLogging(bool enabled) {
    logging_ = enabled;
    clientUpload_.SetVerbose(enabled);
}

void OutboxAmplitude::init(const std::string& apiKey) {
    if (initialised_) {
        engine::Log::Warning("Amplitude: init called again; keeping the first configuration");
        return;
    }
    initialised_ = true;
    const std::string& key = upload_.apiKeyOverride.empty() ? apiKey : upload_.apiKeyOverride;
    UploadStart start{"Amplitude",
                      upload_.url,
                      !upload_.url.empty() && !key.empty(),
                      "no upload URL or API key",
                      upload_.mayUpload,
                      logging_,
                      upload_.options};
    clientUpload_.Start(outbox_, start, std::make_unique<AmplitudeProtocol>(upload_.url, key));
}

void OutboxAmplitude::setUserId(const std::string& userId) {
    userId_ = userId;
}

void OutboxAmplitude::setTrackingOptions(const FlagProperties& options) {
    for (const FlagProperty& option : options) {
        for (const OptionField& known : kOptionFields) {
            if (known.option != option.key) {
                continue;
            }
            // True adds the field to the removed set and false takes it out again: "disableOSName"
            // true, then false, leaves "os_name" in later events. Unknown options match no row and
            // are ignored.
            if (option.value) {
                removedFields_.emplace(known.field);
            } else if (auto found = removedFields_.find(known.field);
                       found != removedFields_.end()) {
                removedFields_.erase(found);
            }
        }
    }
}

void OutboxAmplitude::clearUserProperties() {
    cleared_ = true;
}

void OutboxAmplitude::setUserProperties(const Properties& properties) {
    if (cleared_) {
        cleared_ = false;
        // The product-analytics adapter clears and sets the same properties for most events.
        if (lastSetIsWhole_ && properties == lastSet_) {
            return;
        }
        userProperties_ = nlohmann::ordered_json::object();
        SetMembers(userProperties_, properties, PropertyJson);
        lastSet_ = properties;
        lastSetIsWhole_ = true;
    } else {
        SetMembers(userProperties_, properties, PropertyJson);
        lastSetIsWhole_ = false;
        lastSet_.clear();
    }
    textStale_ = true;
}

const std::string& OutboxAmplitude::UserPropertiesText() {
    static const std::string kNone = "{}";
    if (cleared_) {
        return kNone;
    }
    if (textStale_) {
        userPropertiesText_ =
            userProperties_.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
        textStale_ = false;
    }
    return userPropertiesText_;
}

void OutboxAmplitude::logEvent(const std::string& eventName, const Properties* eventProperties) {
    logEvent(eventName, eventProperties, std::string());
}

void OutboxAmplitude::logEvent(const std::string& eventName, const Properties* eventProperties,
                               const std::string& insertId) {
    nlohmann::ordered_json event = nlohmann::ordered_json::object();
    event["event_properties"] = eventProperties == nullptr ? nlohmann::ordered_json::object()
                                                           : PropertiesJson(*eventProperties);
    Record(eventName, std::move(event), insertId);
}

void OutboxAmplitude::logRevenue(const std::string& productId, std::int32_t quantity,
                                 double price) {
    nlohmann::ordered_json event = nlohmann::ordered_json::object();
    event["event_properties"] = nlohmann::ordered_json::object();
    event["price"] = price;
    event["quantity"] = quantity;
    event["productId"] = productId;
    Record("revenue_amount", std::move(event));
}

void OutboxAmplitude::Record(const std::string& eventType, nlohmann::ordered_json details,
                             const std::string& insertId) {
    const std::int64_t now = UtcMilliseconds(clock_);
    const std::int64_t previousSession = session_.SessionId();
    const std::int64_t sessionId = session_.SessionOf(now);
    OutboxEvent stored;
    stored.service = "amplitude";
    stored.insertId = insertId.empty() ? RandomUuid() : insertId;
    stored.eventType = eventType;
    stored.timeMs = now;
    stored.sessionId = sessionId;
    stored.freshInsertId = insertId.empty();

    // The members before and after the user properties, whose text is spliced in between as
    // it stands: it is made only when they change.
    nlohmann::ordered_json head = nlohmann::ordered_json::object();
    head["event_type"] = eventType;
    head["device_id"] = facts_.deviceId;
    if (!userId_.empty()) {
        head["user_id"] = userId_;
    }
    head["time"] = now;
    for (auto& [key, value] : details.items()) {
        head[key] = std::move(value);
    }
    nlohmann::ordered_json tail = nlohmann::ordered_json::object();
    tail["insert_id"] = stored.insertId;
    tail["session_id"] = sessionId;
    tail["app_version"] = facts_.appVersion;
    tail["platform"] = facts_.platform;
    tail["os_name"] = facts_.osName;
    for (const std::string& field : removedFields_) {
        head.erase(field);
        tail.erase(field);
    }
    constexpr auto kReplace = nlohmann::ordered_json::error_handler_t::replace;
    const std::string& userProperties = UserPropertiesText();
    std::string headText = head.dump(-1, ' ', false, kReplace);
    const std::string tailText = tail.dump(-1, ' ', false, kReplace);
    // Both objects hold members, so the head ends in '}' and the tail starts with '{'.
    headText.pop_back();
    stored.body.reserve(headText.size() + userProperties.size() + tailText.size() + 20);
    stored.body.append(headText).append(",\"user_properties\":").append(userProperties);
    stored.body.append(",").append(tailText, 1);
    if (stored.body.size() > kMaxEventBytes) {
        engine::Log::Error("Amplitude: dropped the event '" + eventType + "': it is " +
                           std::to_string(stored.body.size()) +
                           " bytes, more than one upload request may carry");
        return;
    }
    if (!outbox_.Append(stored)) {
        return;
    }
    // A new session is kept at once; the time of its later events at upload and shutdown.
    if (sessionId != previousSession) {
        StoreSession();
    }
    if (logging_) {
        engine::Log::Info("Amplitude: recorded '" + eventType + "' (" +
                          std::to_string(outbox_.Count("amplitude")) + " waiting)");
    }
    clientUpload_.NoteAppended();
}

void OutboxAmplitude::uploadEvents() {
    StoreSession();
    clientUpload_.RequestUpload();
}

void OutboxAmplitude::BeginShutdown() {
    clientUpload_.BeginStop();
}

void OutboxAmplitude::Shutdown() {
    StoreSession();
    clientUpload_.Stop();
}

}  // namespace sdk
