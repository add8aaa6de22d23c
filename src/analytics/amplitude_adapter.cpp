/*
 * Converts the module's event maps into the product-analytics client's property lists and passes
 * events and revenue to that client. Initialize fetches the client pointer that the other calls
 * dereference without a check, so it must come first. TrackEvent fills member buffers that are
 * overwritten by the next event, which lets their storage be reused.
 */
#include "analytics/amplitude_adapter.h"

#include "analytics/revenue_text.h"
#include "vantrel/analytics/analytics_debug.h"
#include "vantrel/analytics/analytics_module_settings.h"

namespace vantrel::analytics {

namespace {

void AssignValue(const EventValue& value, sdk::PropertyValue& out) {
    if (const auto* text = value.As<std::string>()) {
        // A slot that already holds a string keeps its capacity; a slot of another type has to
        // switch alternative first.
        if (auto* held = std::get_if<std::string>(&out)) {
            held->assign(*text);
        } else {
            out = *text;
        }
    } else if (const auto* number = value.As<std::int32_t>()) {
        out = *number;
    } else if (const auto* wide = value.As<std::int64_t>()) {
        out = *wide;
    } else if (const auto* flag = value.As<bool>()) {
        out = *flag;
    } else {
        out = std::monostate{};
    }
}

// Copies the map into the client's property form, reusing the storage of `out`.
void ToProperties(const EventData& data, sdk::Properties& out) {
    // Shrinking from five entries to three drops the last two, so nothing of the previous event
    // remains, while the first three keep their strings for reuse.
    out.resize(data.Count());
    std::size_t i = 0;
    for (const EventData::Entry& entry : data) {
        out[i].key.assign(entry.key);
        AssignValue(entry.value, out[i].value);
        ++i;
    }
}

}  // namespace

// Settings say what may be tracked and the client is told what to disable, hence the negation:
// trackCarrier = false gives disableCarrier = true.
sdk::FlagProperties AmplitudeAdapter::TrackingOptions(const AnalyticsModuleSettings& settings) {
    return {
        {"disableCity", !settings.trackCity},
        {"disableIPAddress", !settings.trackIPAddress},
        {"disableIDFV", !settings.trackIDFV},
        {"disableIDFA", !settings.trackIDFA},
        {"disableCountry", !settings.trackCountry},
        {"disableCarrier", !settings.trackCarrier},
        {"disableADID", !settings.trackAdvertisingId},
    };
}

void AmplitudeAdapter::Initialize(const AnalyticsModuleSettings& settings,
                                  std::string_view customUserId) {
    ANALYTICS_DEBUG_LOG("Initialize Amplitude");
    m_amplitude = &m_library.getInstance();
    m_amplitude->setLogging(settings.enableAmplitudeLogs);
    m_amplitude->init(settings.amplitudeApiKey);
    if (!customUserId.empty()) {
        m_amplitude->setUserId(std::string(customUserId));
    }
    m_amplitude->setTrackingOptions(TrackingOptions(settings));
}

void AmplitudeAdapter::TrackEvent(std::string_view eventName, const EventData* eventData,
                                  const EventData& userData, std::string_view insertId) {
    ToProperties(userData, m_userProperties);
    m_eventName.assign(eventName);
    // Without the clear, a property set for an earlier event and absent from this map could still
    // go out with this one.
    m_amplitude->clearUserProperties();
    m_amplitude->setUserProperties(m_userProperties);
    // Stays null when the caller gave no event data, so the client can tell that from an empty
    // list.
    const sdk::Properties* properties = nullptr;
    if (eventData != nullptr) {
        ToProperties(*eventData, m_eventProperties);
        properties = &m_eventProperties;
    }
    if (insertId.empty()) {
        m_amplitude->logEvent(m_eventName, properties);
        return;
    }
    m_insertId.assign(insertId);
    m_amplitude->logEvent(m_eventName, properties, m_insertId);
}

void AmplitudeAdapter::UploadEvents() {
    m_amplitude->uploadEvents();
}

void AmplitudeAdapter::TrackRevenue(std::string_view itemId, std::int32_t quantity,
                                    float priceInUSD) {
    m_amplitude->logRevenue(std::string(itemId), quantity, static_cast<double>(priceInUSD));
    ANALYTICS_DEBUG_LOG(RevenueText(itemId, quantity, priceInUSD));
}

}  // namespace vantrel::analytics
