/*
 * Rewrites control characters as visible text in one pass over the bytes. It does not validate
 * UTF-8: apart from the two-byte C1 forms, each byte is judged alone.
 */
#include "engine/log/terminal_text.h"

#include <cstdio>

namespace engine {

std::string TerminalSafe(std::string_view text) {
    std::string safe;
    safe.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        char escape[8];
        if ((byte < 0x20 && byte != '\t' && byte != '\n') || byte == 0x7f) {
            std::snprintf(escape, sizeof escape, "\\x%02x", byte);
            safe.append(escape);
        } else if (byte == 0xc2 && i + 1 < text.size() &&
                   static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9f) {
            std::snprintf(escape, sizeof escape, "\\u%04x",
                          static_cast<unsigned char>(text[i + 1]));
            safe.append(escape);
            // The second byte is already part of the escape and must not be copied as well.
            ++i;
        } else {
            safe.push_back(text[i]);
        }
    }
    return safe;
}

}  // namespace engine
