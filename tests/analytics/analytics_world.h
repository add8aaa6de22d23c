#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "bimbop/engine/core/world.h"
#include "bimbop/engine/log/log.h"
#include "bimbop/engine/platform/device.h"
#include "bimbop/engine/store/stored_settings.h"
#include "bimbop/engine/time/clock.h"
#include "support/temp_dir.h"

namespace vantrel::analytics::testing {

/// A UTC instant from calendar fields.
inline engine::UtcTime Utc(int year, unsigned month, unsigned day, int hour = 0, int minute = 0,
                           int second = 0) {
    using namespace std::chrono;
    const sys_days date =
        std::chrono::year{year} / std::chrono::month{month} / std::chrono::day{day};
    return engine::UtcTime{date + hours{hour} + minutes{minute} + seconds{second}};
}

/// A world on a manual clock with a real store in a temporary directory, the device facts
/// of a known phone, and a capture of every log line.
struct AnalyticsWorld {
    explicit AnalyticsWorld(engine::UtcTime start = Utc(2023, 1, 1, 12))
        : store(engine::StoredSettings::Open(dir.Path())), clock(start), world(clock) {
        world.SetStore(store.get());
        savedDevice = engine::Device();
        engine::DeviceFacts& device = engine::Device();
        device.productName = "Bimbop";
        device.applicationVersion = "1.2.3";
        device.deviceUniqueIdentifier = "device-42";
        device.screenWidth = 1080;
        device.screenHeight = 1920;
        device.screenDpi = 420;
    }
    ~AnalyticsWorld() { engine::Device() = savedDevice; }
    AnalyticsWorld(const AnalyticsWorld&) = delete;
    AnalyticsWorld& operator=(const AnalyticsWorld&) = delete;

    engine::testing::TempDir dir;
    std::unique_ptr<engine::StoredSettings> store;
    engine::ManualClock clock;
    engine::World world;
    engine::LogCapture log;
    engine::DeviceFacts savedDevice;
};

}  // namespace vantrel::analytics::testing
