// The script language on any text: it parses into lines whose values keep to their limits,
// or fails with one message naming the source and line.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

#include "app/scripted_play/script.h"
#include "fuzz_world.h"

namespace {

// Both ends count as within the limits, so 0 and kMaxScriptSeconds pass, while a negative value, a
// NaN or an infinity fails.
bool SecondsWithinLimits(double seconds) {
    return std::isfinite(seconds) && seconds >= 0 && seconds <= app::kMaxScriptSeconds;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const app::ParsedScript script = app::ParseScript(text, "fuzz.script");
    // A refused text is a normal outcome, so returning 0 lets the run go on; a failed FUZZ_CHECK
    // aborts it.
    if (!script) {
        FUZZ_CHECK(script.error.starts_with("fuzz.script:"));
        return 0;
    }
    // A text that parses to no lines passes. A command of a type other than the four below has
    // only its source prefix checked.
    for (const app::ScriptLine& line : script.lines) {
        FUZZ_CHECK(line.where.starts_with("fuzz.script:"));
        if (const auto* frames = std::get_if<app::FramesCommand>(&line.command)) {
            FUZZ_CHECK(frames->count >= 0 && frames->count <= app::kMaxScriptFrames);
        } else if (const auto* wait = std::get_if<app::WaitCommand>(&line.command)) {
            FUZZ_CHECK(SecondsWithinLimits(wait->seconds));
        } else if (const auto* hold = std::get_if<app::HoldCommand>(&line.command)) {
            FUZZ_CHECK(SecondsWithinLimits(hold->seconds));
        } else if (const auto* accel = std::get_if<app::AccelCommand>(&line.command)) {
            // Acceleration has no range here: negative or huge components pass as long as they are
            // finite.
            FUZZ_CHECK(std::isfinite(accel->acceleration.x) &&
                       std::isfinite(accel->acceleration.y) &&
                       std::isfinite(accel->acceleration.z));
        }
    }
    return 0;
}
