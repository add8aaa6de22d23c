#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "bimbop/engine/core/result.h"

namespace sdk {

/// Where the attribution client gets the install's conversion data from.
struct AttributionSource {
    /// The kinds of source; each says how it uses `delaySeconds` and `text`.
    enum class Kind {
        /// Never answers.
        None,
        /// An organic install, answered after `delaySeconds`.
        Organic,
        /// The JSON text of the file at `text`.
        File,
        /// The failure callback with `text`.
        Fail,
        /// The body of an HTTP GET of the URL `text`.
        Url,
    };
    /// Which source answers.
    Kind kind = Kind::Organic;
    /// Seconds before the organic answer, measured in real time; 0 or more.
    double delaySeconds = 2.0;
    /// The file path, failure text or URL; empty for the other kinds.
    std::string text;
};

/// Reads "none", "organic", "organic:SECONDS", "file:PATH", "fail:TEXT" or "url:URL". Fails,
/// saying what is wrong, for anything else.
engine::Result<AttributionSource> ParseAttributionSource(std::string_view text);

}  // namespace sdk
