#pragma once

#include <exception>
#include <string>
#include <string_view>

#include "bimbop/engine/core/exception_text.h"
#include "bimbop/engine/log/log.h"

namespace vantrel::analytics {

/// The module's logger: info, warning and error lines carry the module's prefix. Call it
/// through the ANALYTICS_DEBUG_* macros below, which vanish with their build switch.
class AnalyticsDebug {
  public:
    /// Put before every info, warning and error line; the colour tags are part of the text.
    static constexpr std::string_view PREFIX = "<color=#00B6FF>[Analytics Module] </color>";

    /// Writes an info line behind PREFIX.
    static void Log(std::string_view message) { Write(engine::LogLevel::Info, message); }
    /// Writes a warning line behind PREFIX.
    static void LogWarning(std::string_view message) { Write(engine::LogLevel::Warning, message); }
    /// Writes an error line behind PREFIX.
    static void LogError(std::string_view message) { Write(engine::LogLevel::Error, message); }
    /// Hands the exception's text to the exception channel, without the prefix.
    static void LogException(const std::exception& exception) {
        engine::Log::Exception(exception.what());
    }
    /// As above; an empty pointer or a thrown value that is no std::exception is named so.
    static void LogException(const std::exception_ptr& exception);

  private:
    static void Write(engine::LogLevel level, std::string_view message) {
        std::string line;
        line.reserve(PREFIX.size() + message.size());
        line.append(PREFIX).append(message);
        engine::Log::Write(level, line);
    }
};

inline void AnalyticsDebug::LogException(const std::exception_ptr& exception) {
    engine::Log::Exception(engine::ExceptionText(exception));
}

}  // namespace vantrel::analytics

// Each level is a build switch: when it is not defined, the call and the expression that
// builds its message are removed by the preprocessor, so no text is ever formatted.

#ifdef ANALYTICS_LOG
#define ANALYTICS_DEBUG_LOG(...) ::vantrel::analytics::AnalyticsDebug::Log(__VA_ARGS__)
#else
#define ANALYTICS_DEBUG_LOG(...) static_cast<void>(0)
#endif

#ifdef ANALYTICS_WARNING
#define ANALYTICS_DEBUG_WARNING(...) ::vantrel::analytics::AnalyticsDebug::LogWarning(__VA_ARGS__)
#else
#define ANALYTICS_DEBUG_WARNING(...) static_cast<void>(0)
#endif

#ifdef ANALYTICS_ERROR
#define ANALYTICS_DEBUG_ERROR(...) ::vantrel::analytics::AnalyticsDebug::LogError(__VA_ARGS__)
#else
#define ANALYTICS_DEBUG_ERROR(...) static_cast<void>(0)
#endif

#ifdef ANALYTICS_EXCEPTION
#define ANALYTICS_DEBUG_EXCEPTION(...) \
    ::vantrel::analytics::AnalyticsDebug::LogException(__VA_ARGS__)
#else
#define ANALYTICS_DEBUG_EXCEPTION(...) static_cast<void>(0)
#endif
