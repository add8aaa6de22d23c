/*
 * Reads the screen's size from the device facts on each call.
 */
#include "engine/input/screen.h"

#include "bimbop/engine/platform/device.h"

namespace engine {

int Screen::Width() {
    return Device().screenWidth;
}

int Screen::Height() {
    return Device().screenHeight;
}

}  // namespace engine
