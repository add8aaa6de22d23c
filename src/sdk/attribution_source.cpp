/*
 * Parses a short "kind" or "kind:argument" text into an attribution source, or a failure that
 * quotes the text. Each kind has its own rule for the argument: none forbids it, organic may have
 * a delay, and the rest require it.
 */
#include "bimbop/sdk/attribution_source.h"

#include <cmath>

#include "engine/math/decimal_text.h"

namespace sdk {

namespace {

std::optional<double> ReadSeconds(std::string_view text) {
    const std::optional<double> seconds = engine::ParseDecimal(text);
    // NaN compares false with 0, so the sign test alone would let it through; isfinite stops it
    // and infinity.
    if (!seconds || !std::isfinite(*seconds) || *seconds < 0) {
        return std::nullopt;
    }
    return seconds;
}

}  // namespace

engine::Result<AttributionSource> ParseAttributionSource(std::string_view text) {
    const std::size_t colon = text.find(':');
    const std::string_view kind = text.substr(0, colon);
    const std::string_view argument =
        colon == std::string_view::npos ? std::string_view() : text.substr(colon + 1);
    AttributionSource source;
    // "none:" fails this test and ends in the general failure below.
    if (kind == "none" && colon == std::string_view::npos) {
        source.kind = AttributionSource::Kind::None;
        return source;
    }
    if (kind == "organic") {
        source.kind = AttributionSource::Kind::Organic;
        if (colon != std::string_view::npos) {
            const auto seconds = ReadSeconds(argument);
            if (!seconds) {
                return engine::Failure("attribution source '" + std::string(text) +
                                       "': the delay must be a number of seconds, 0 or more");
            }
            source.delaySeconds = *seconds;
        }
        return source;
    }
    const bool needsArgument = kind == "file" || kind == "fail" || kind == "url";
    // "file:" with nothing after it is refused like "file" alone.
    if (needsArgument && colon != std::string_view::npos && !argument.empty()) {
        source.kind = kind == "file"   ? AttributionSource::Kind::File
                      : kind == "fail" ? AttributionSource::Kind::Fail
                                       : AttributionSource::Kind::Url;
        source.text = std::string(argument);
        return source;
    }
    return engine::Failure("attribution source '" + std::string(text) +
                           "': expected none, organic[:SECONDS], file:PATH, fail:TEXT or url:URL");
}

}  // namespace sdk
