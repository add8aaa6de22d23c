#pragma once

#include <filesystem>
#include <string>

namespace engine {

/// Facts about the application and the device it runs on.
struct DeviceFacts {
    /// The build's product name and version until the application sets its own.
    std::string productName;
    /// The build's version until the application sets its own.
    std::string applicationVersion;
    /// An application-specific hash of the machine id, never the raw id; where the machine
    /// has none, a random identifier kept in the data directory.
    std::string deviceUniqueIdentifier;
    /// The kernel's name and release, e.g. "Linux 6.1.0".
    std::string operatingSystem;
    /// "Desktop" on this platform.
    std::string deviceModel;
    /// Screen (window) width in pixels, as the backend last set it.
    int screenWidth = 1080;
    /// Screen (window) height in pixels, as the backend last set it.
    int screenHeight = 1920;
    /// Pixels per inch of the screen; must be positive.
    float screenDpi = 96;
};

/// The process-wide facts; backends set the screen, start-up sets the identifier.
DeviceFacts& Device();

/// The device identifier for this machine and data directory (see DeviceFacts).
std::string MakeDeviceIdentifier(const std::filesystem::path& dataDir);

}  // namespace engine
