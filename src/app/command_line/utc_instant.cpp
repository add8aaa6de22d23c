/*
 * Parses an ISO 8601 instant from left to right with one position that the two helpers move
 * forward. A helper moves it only on success, so alternatives can be tried one after another at
 * the same place. The first mismatch ends the parse with nullopt; the ranges and the calendar date
 * are checked before the parts are combined and shifted to UTC.
 */
#include "app/command_line/utc_instant.h"

namespace app {

namespace {

using namespace std::chrono;

/// Reads exactly `digits` decimal digits at `at`, moving past them.
std::optional<int> Digits(std::string_view text, std::size_t& at, std::size_t digits) {
    // Checked before any character is read, so text that ends early is refused and not read past
    // its end.
    if (at + digits > text.size()) {
        return std::nullopt;
    }
    int value = 0;
    for (std::size_t i = 0; i < digits; ++i) {
        const char c = text[at + i];
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    at += digits;
    return value;
}

// Leaves the position alone when the character differs or the text has ended, which lets callers
// chain two calls with `||`.
bool Expect(std::string_view text, std::size_t& at, char c) {
    if (at < text.size() && text[at] == c) {
        ++at;
        return true;
    }
    return false;
}

}  // namespace

std::optional<engine::UtcTime> ParseUtcInstant(std::string_view text) {
    std::size_t at = 0;
    const auto y = Digits(text, at, 4);
    if (!y || !Expect(text, at, '-')) {
        return std::nullopt;
    }
    const auto mo = Digits(text, at, 2);
    if (!mo || !Expect(text, at, '-')) {
        return std::nullopt;
    }
    const auto d = Digits(text, at, 2);
    if (!d || !(Expect(text, at, 'T') || Expect(text, at, 't'))) {
        return std::nullopt;
    }
    const auto h = Digits(text, at, 2);
    if (!h || !Expect(text, at, ':')) {
        return std::nullopt;
    }
    const auto mi = Digits(text, at, 2);
    if (!mi || !Expect(text, at, ':')) {
        return std::nullopt;
    }
    const auto s = Digits(text, at, 2);
    if (!s) {
        return std::nullopt;
    }
    long long fractionMicros = 0;
    if (Expect(text, at, '.')) {
        std::size_t digits = 0;
        // The first digit is worth 100000 microseconds and each next one a tenth of that: ".25"
        // gives 200000 + 50000 = 250000.
        long long scale = 100000;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            // A seventh digit is refused rather than rounded away, since the result holds whole
            // microseconds.
            if (digits == 6) {
                return std::nullopt;
            }
            fractionMicros += (text[at] - '0') * scale;
            scale /= 10;
            ++at;
            ++digits;
        }
        // A point must be followed by at least one digit, so "09:30:00.Z" is refused.
        if (digits == 0) {
            return std::nullopt;
        }
    }
    // Stays zero for Z; text with neither Z nor a signed offset is refused, so local time is not
    // assumed.
    minutes offset{0};
    if (!(Expect(text, at, 'Z') || Expect(text, at, 'z'))) {
        const bool plus = Expect(text, at, '+');
        if (!plus && !Expect(text, at, '-')) {
            return std::nullopt;
        }
        const auto oh = Digits(text, at, 2);
        if (!oh || !Expect(text, at, ':')) {
            return std::nullopt;
        }
        const auto om = Digits(text, at, 2);
        if (!om || *oh > 23 || *om > 59) {
            return std::nullopt;
        }
        offset = hours(*oh) + minutes(*om);
        if (!plus) {
            offset = -offset;
        }
    }
    // Text left over after the zone is an error, as are hour 24 and second 60.
    if (at != text.size() || *h > 23 || *mi > 59 || *s > 59) {
        return std::nullopt;
    }
    const year_month_day date{year(*y), month(static_cast<unsigned>(*mo)),
                              day(static_cast<unsigned>(*d))};
    // Refuses dates the calendar lacks, such as month 13 or 30 February, before they enter the
    // arithmetic.
    if (!date.ok()) {
        return std::nullopt;
    }
    const auto local = sys_days(date) + hours(*h) + minutes(*mi) + seconds(*s);
    // Subtracting the offset gives UTC: 11:30 at +02:00 becomes 09:30. The date may change as
    // well: 2024-01-01T00:30:00+01:00 is 23:30 on 31 December 2023.
    return time_point_cast<microseconds>(local - offset) + microseconds(fractionMicros);
}

}  // namespace app
