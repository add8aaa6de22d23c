/*
 * Receives the attribution client's callbacks. Conversion data is passed on to the analytics
 * module, while the other three results are only written to the log.
 */
#include "vantrel/analytics/appsflyer_callbacks.h"

#include "vantrel/analytics/analytics_debug.h"

namespace vantrel::analytics {

void AppsflyerCallbacks::Initialize(AnalyticsModule& analytics) {
    // Kept as a handle rather than a raw pointer, and looked up again when conversion data
    // arrives.
    m_analytics = engine::MakeHandle(&analytics);
}

void AppsflyerCallbacks::onConversionDataSuccess(const std::string& conversionData) {
    AnalyticsModule* analytics = m_analytics.Get();
    // Without a module the data is logged as dropped and not kept for a later attempt.
    if (analytics == nullptr) {
        ANALYTICS_DEBUG_ERROR(
            "AppsflyerCallbacks: conversion data dropped: no analytics module to receive it");
        return;
    }
    analytics->UpdateAppsFlyerConversionData(conversionData);
}

void AppsflyerCallbacks::onConversionDataFail(const std::string& error) {
    // The module is not told about the failure.
    ANALYTICS_DEBUG_ERROR("AppsflyerCallbacks: onConversionDataFail = " + error);
}

void AppsflyerCallbacks::onAppOpenAttribution(const std::string& attributionData) {
    ANALYTICS_DEBUG_LOG("AppsflyerCallbacks: onAppOpenAttribution = " + attributionData);
}

void AppsflyerCallbacks::onAppOpenAttributionFailure(const std::string& error) {
    ANALYTICS_DEBUG_ERROR("AppsflyerCallbacks: onAppOpenAttributionFailure = " + error);
}

}  // namespace vantrel::analytics
