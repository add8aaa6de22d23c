/*
 * Converts between UTF-8 text and 16-bit units in both directions, on top of one decoder and one
 * encoder. Utf16Units walks the text by the decoder's lengths and splits large values into
 * surrogate pairs. AppendUtf16Unit uses the same decoder to look back at the end of the text and
 * join such a pair again.
 */
#include "puzzles/utf16_units.h"

namespace bimbop {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

bool IsHighSurrogate(char32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(char32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

/// Decodes the sequence at `at`; returns its length, or 0 when it is not a valid sequence.
/// Three-byte surrogates are accepted so that texts built by AppendUtf16Unit read back.
std::size_t DecodeOne(std::string_view text, std::size_t at, char32_t& out) {
    // `at` must lie inside the text, because this byte is read before any length check.
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    char32_t value = 0;
    // The least value that needs this length. Anything below it is an overlong form and is
    // refused: C0 80 decodes to 0, under the 0x80 of two bytes.
    char32_t smallest = 0;
    if (lead < 0x80) {
        out = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
        smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
        smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07;
        smallest = 0x10000;
    } else {
        return 0;
    }
    if (at + length > text.size()) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[at + i]);
        if (!IsContinuation(byte)) {
            return 0;
        }
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        value = (value << 6) | (byte & 0x3F);
    }
    if (value < smallest || value > 0x10FFFF) {
        return 0;
    }
    out = value;
    return length;
}

void AppendEncoded(std::string& text, char32_t value) {
    if (value < 0x80) {
        text += static_cast<char>(value);
    } else if (value < 0x800) {
        text += static_cast<char>(0xC0 | (value >> 6));
        text += static_cast<char>(0x80 | (value & 0x3F));
    } else if (value < 0x10000) {
        text += static_cast<char>(0xE0 | (value >> 12));
        text += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (value & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (value >> 18));
        text += static_cast<char>(0x80 | ((value >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (value & 0x3F));
    }
}

}  // namespace

std::u16string Utf16Units(std::string_view utf8) {
    std::u16string units;
    // Enough for any input, since no sequence gives more units than it has bytes.
    units.reserve(utf8.size());
    std::size_t at = 0;
    while (at < utf8.size()) {
        char32_t value = 0;
        const std::size_t length = DecodeOne(utf8, at, value);
        if (length == 0) {
            units += kReplacement;
            // Only one byte is skipped, so a valid character right after a broken sequence is
            // still read. E2 82 at the end of the text gives two replacements.
            ++at;
            continue;
        }
        at += length;
        if (value < 0x10000) {
            units += static_cast<char16_t>(value);
        } else {
            // U+1F600 leaves 0xF600 here, which splits into 0xD83D and 0xDE00.
            value -= 0x10000;
            units += static_cast<char16_t>(0xD800 + (value >> 10));
            units += static_cast<char16_t>(0xDC00 + (value & 0x3FF));
        }
    }
    return units;
}

void AppendUtf16Unit(std::string& text, char16_t unit) {
    if (IsLowSurrogate(unit) && text.size() >= 3) {
        char32_t previous = 0;
        const std::size_t last = text.size() - 3;
        // The length must be 3 so that the high surrogate fills exactly the bytes about to be cut
        // off.
        if (DecodeOne(text, last, previous) == 3 && IsHighSurrogate(previous)) {
            text.resize(last);
            // The reverse of the split in Utf16Units: 0xD83D and 0xDE00 give 0x1F600, so four
            // bytes replace the three removed.
            AppendEncoded(text, 0x10000 + ((previous - 0xD800) << 10) + (unit - 0xDC00));
            return;
        }
    }
    AppendEncoded(text, unit);
}

}  // namespace bimbop
