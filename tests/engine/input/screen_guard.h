#pragma once

#include "bimbop/engine/platform/device.h"

namespace engine::testing {

/// Sets the device's screen for one test and puts the old one back afterwards.
class ScreenGuard {
  public:
    ScreenGuard(int width, int height)
        : width_(Device().screenWidth), height_(Device().screenHeight) {
        Set(width, height);
    }
    ~ScreenGuard() { Set(width_, height_); }
    ScreenGuard(const ScreenGuard&) = delete;
    ScreenGuard& operator=(const ScreenGuard&) = delete;

    static void Set(int width, int height) {
        Device().screenWidth = width;
        Device().screenHeight = height;
    }

  private:
    int width_;
    int height_;
};

}  // namespace engine::testing
