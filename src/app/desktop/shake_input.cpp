/*
 * Merges sensor, key and mouse events into one accelerometer reading per frame. Handle only
 * records state: the latest sensor value, a jolt countdown and the mouse travel. BeginFrame adds
 * these up, passes the sum to the engine's input and clears the travel, so a frame's events have
 * to be handled before its BeginFrame call.
 */
#include "app/desktop/shake_input.h"

#include "bimbop/engine/log/log.h"

namespace app::desktop {

ShakeInput::ShakeInput(engine::Input& input) : input_(input) {
    for (int i = 0; i < SDL_NumSensors(); ++i) {
        if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
            sensor_.reset(SDL_SensorOpen(i));
            if (sensor_ != nullptr) {
                engine::Log::Info(std::string("accelerometer: ") + SDL_SensorGetDeviceName(i));
                break;
            }
        }
    }
}

void ShakeInput::Handle(const SDL_Event& event, const ScreenMapping& mapping, bool typing) {
    switch (event.type) {
        case SDL_SENSORUPDATE:
            if (sensor_ != nullptr &&
                event.sensor.which == SDL_SensorGetInstanceID(sensor_.get())) {
                // SDL reports m/s^2 with the reaction to gravity (+z face up); the engine wants
                // multiples of g with gravity itself (-z face up).
                const float* data = event.sensor.data;
                // Flat and face up, SDL's (0, 0, 9.8) becomes about (0, 0, -1), the same as
                // kAtRest.
                base_ = engine::Vector3{data[0], data[1], data[2]} * (-1.0f / SDL_STANDARD_GRAVITY);
            }
            return;
        case SDL_KEYDOWN:
            if (event.key.keysym.sym == SDLK_s && event.key.repeat == 0 && !typing) {
                // Set rather than added, so a second press during a jolt restarts the countdown.
                joltFrames_ = kJoltFrames;
            }
            return;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_RIGHT &&
                event.button.which != SDL_TOUCH_MOUSEID) {
                dragging_ = event.type == SDL_MOUSEBUTTONDOWN;
                // Cleared on press and release alike, so travel that BeginFrame has not read yet
                // is dropped when the button goes up.
                travel_ = {};
            }
            return;
        case SDL_MOUSEMOTION:
            if (dragging_ && event.motion.which != SDL_TOUCH_MOUSEID) {
                const float height = mapping.window.y;
                travel_ =
                    travel_ + engine::Vector2{static_cast<float>(event.motion.xrel) / height,
                                              -static_cast<float>(event.motion.yrel) / height};
            }
            return;
        default:
            return;
    }
}

void ShakeInput::BeginFrame(float seconds) {
    engine::Vector3 reading = base_;
    if (joltFrames_ > 0) {
        reading.x += kJoltG;
        --joltFrames_;
    }
    // The check on `seconds` avoids a division by zero. Travel of 0.01 heights in 0.02 s is 0.5
    // heights per second, which reads as 1 g.
    if (dragging_ && seconds > 0) {
        const engine::Vector2 speed = travel_ / seconds;
        reading = reading + engine::Vector3{speed.x, speed.y, 0} * (1.0f / kHeightsPerSecondPerG);
    }
    travel_ = {};
    input_.SetAcceleration(reading);
}

}  // namespace app::desktop
