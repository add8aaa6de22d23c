#pragma once

#include <filesystem>
#include <string>

namespace engine {

/// Facts about the application and the device it runs on.
struct DeviceFacts {
    /// The build's product name and version until the application sets its own.
    std::string productName;
    std::string applicationVersion;
    /// An application-specific hash of the machine id, never the raw id; where the machine
    /// has none, a random identifier kept in the data directory.
    std::string deviceUniqueIdentifier;
    std::string operatingSystem;
    std::string deviceModel;
    int screenWidth = 1080;
    int screenHeight = 1920;
    float screenDpi = 96;
};

/// The process-wide facts; backends set the screen, start-up sets the identifier.
DeviceFacts& Device();

/// The device identifier for this machine and data directory (see DeviceFacts).
std::string MakeDeviceIdentifier(const std::filesystem::path& dataDir);

}  // namespace engine
