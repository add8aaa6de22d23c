/*
 * Writes text as a quoted JSON string at the end of a buffer. AppendString walks the text once,
 * asking Utf8SequenceLength how far each non-ASCII sequence reaches and leaving quotes,
 * backslashes and control bytes to AppendEscape. Bytes that form no valid sequence become U+FFFD,
 * so what it appends is valid UTF-8 whatever the input.
 */
#include "bimbop/engine/json/json_write.h"

namespace engine::json_detail {

namespace {

// Length of the valid UTF-8 sequence starting at `at`, or 0 when it is not one
// (overlong forms, surrogates and code points above U+10FFFF are invalid).
std::size_t Utf8SequenceLength(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    // The size check comes first, so a sequence cut off by the end of the text fails without a
    // read past it.
    const auto continuation_in = [&](std::size_t i, unsigned char low, unsigned char high) {
        return at + i < text.size() && byte(i) >= low && byte(i) <= high;
    };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        return continuation_in(1, 0x80, 0xBF) ? 2 : 0;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        // Only the second byte's range varies: after E0 it starts at A0 to shut out overlong
        // forms, after ED it ends at 9F, just before the surrogates. ED A0 80 therefore gives 0.
        const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
        const unsigned char high = lead == 0xED ? 0x9F : 0xBF;
        return continuation_in(1, low, high) && continuation_in(2, 0x80, 0xBF) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        const unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
        const unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
        return continuation_in(1, low, high) && continuation_in(2, 0x80, 0xBF) &&
                       continuation_in(3, 0x80, 0xBF)
                   ? 4
                   : 0;
    }
    return 0;
}

void AppendEscape(std::string& out, unsigned char byte) {
    switch (byte) {
        case '"':
            out += "\\\"";
            return;
        case '\\':
            out += "\\\\";
            return;
        case '\b':
            out += "\\b";
            return;
        case '\f':
            out += "\\f";
            return;
        case '\n':
            out += "\\n";
            return;
        case '\r':
            out += "\\r";
            return;
        case '\t':
            out += "\\t";
            return;
        default:
            static constexpr char kHex[] = "0123456789abcdef";
            out += "\\u00";
            out.push_back(kHex[byte >> 4]);
            out.push_back(kHex[byte & 0xF]);
    }
}

}  // namespace

void AppendString(std::string& out, std::string_view text) {
    out.reserve(out.size() + text.size() + 2);
    out.push_back('"');
    // Plain stretches are copied in one piece; only escapes and invalid bytes break them.
    std::size_t plain_start = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        const auto byte = static_cast<unsigned char>(text[at]);
        const bool needs_escape = byte < 0x20 || byte == '"' || byte == '\\';
        if (!needs_escape) {
            const std::size_t length = byte < 0x80 ? 1 : Utf8SequenceLength(text, at);
            if (length > 0) {
                at += length;
                continue;
            }
        }
        // The pending plain stretch must go out before the replacement for this byte, or the
        // output order would change.
        out.append(text, plain_start, at - plain_start);
        if (needs_escape) {
            AppendEscape(out, byte);
        } else {
            out += "\xEF\xBF\xBD";
        }
        // Skips one byte only, so the next is judged afresh: the invalid ED A0 80 yields three
        // replacement characters.
        plain_start = ++at;
    }
    out.append(text, plain_start, at - plain_start);
    out.push_back('"');
}

}  // namespace engine::json_detail
