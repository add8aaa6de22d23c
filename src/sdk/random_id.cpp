#include "sdk/random_id.h"

#include <array>
#include <cstdint>
#include <random>

namespace sdk {

namespace {

std::mt19937_64& Generator() {
    // One generator per thread, each seeded from the machine's entropy source, so that
    // identifiers made on the main and the upload threads never share a sequence.
    thread_local std::mt19937_64 generator = [] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device()};
        return std::mt19937_64(seed);
    }();
    return generator;
}

}  // namespace

std::string RandomUuid() {
    std::array<std::uint8_t, 16> bytes{};
    std::uniform_int_distribution<int> byte(0, 255);
    for (std::uint8_t& value : bytes) {
        value = static_cast<std::uint8_t>(byte(Generator()));
    }
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(36);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            text.push_back('-');
        }
        text.push_back(kHex[bytes[i] >> 4]);
        text.push_back(kHex[bytes[i] & 0x0F]);
    }
    return text;
}

std::string RandomDigits(std::size_t count) {
    std::uniform_int_distribution<int> digit(0, 9);
    std::string text(count, '0');
    for (char& c : text) {
        c = static_cast<char>('0' + digit(Generator()));
    }
    return text;
}

}  // namespace sdk
