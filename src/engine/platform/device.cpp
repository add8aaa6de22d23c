/*
 * Supplies facts about the build and the machine, and works out an identifier for the device.
 * Device fills its facts on first use and returns the same changeable object from then on, with
 * the identifier still empty. MakeDeviceIdentifier hashes the machine id if there is one, and
 * otherwise reads or creates a random identifier in the data directory.
 */
#include "bimbop/engine/platform/device.h"

#include <sys/utsname.h>

#include <fstream>
#include <iomanip>
#include <random>
#include <sstream>

namespace engine {

namespace {

// A missing or unreadable file gives an empty string, which the caller treats as having no
// identifier.
std::string ReadFirstLine(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    return line;
}

/// 64-bit FNV-1a, twice with different salts: stable across runs and builds, and the
/// machine id cannot be read back from it.
std::string HashHex(const std::string& text) {
    std::ostringstream out;
    for (const char* salt : {"bimbop-device-a:", "bimbop-device-b:"}) {
        std::uint64_t hash = 1469598103934665603ull;
        for (const char c : std::string(salt) + text) {
            hash ^= static_cast<unsigned char>(c);
            hash *= 1099511628211ull;
        }
        // The width lasts for one output only, so it is set for each half; padding makes the
        // result 32 digits.
        out << std::hex << std::setw(16) << std::setfill('0') << hash;
    }
    return out.str();
}

std::string RandomIdentifier() {
    std::random_device entropy;
    std::ostringstream out;
    // Four padded groups of 8 digits give 32, the same length as a hash.
    for (int i = 0; i < 4; ++i) {
        out << std::hex << std::setw(8) << std::setfill('0') << entropy();
    }
    return out.str();
}

std::string DescribeSystem() {
    utsname name{};
    if (uname(&name) != 0) {
        return "Linux";
    }
    return std::string(name.sysname) + " " + name.release;
}

}  // namespace

DeviceFacts& Device() {
    static DeviceFacts facts = [] {
        DeviceFacts made;
        made.productName = BIMBOP_PRODUCT_NAME;
        made.applicationVersion = BIMBOP_VERSION;
        made.operatingSystem = DescribeSystem();
        made.deviceModel = "Desktop";
        return made;
    }();
    return facts;
}

std::string MakeDeviceIdentifier(const std::filesystem::path& dataDir) {
    const std::string machineId = ReadFirstLine("/etc/machine-id");
    if (!machineId.empty()) {
        return HashHex(machineId);
    }
    const std::filesystem::path kept = dataDir / "device-id";
    std::string identifier = ReadFirstLine(kept);
    if (identifier.empty()) {
        identifier = RandomIdentifier();
        // Opening a file does not create its directory, which may be absent on a first run.
        std::filesystem::create_directories(dataDir);
        std::ofstream(kept) << identifier << '\n';
    }
    return identifier;
}

}  // namespace engine
