#include "app/scripted_play/transcript.h"

#include <cmath>

#include "bimbop/engine/core/world.h"
#include "engine/log/terminal_text.h"

namespace app {

namespace {

// Game time to the microsecond: enough to tell frames apart at any usable frame rate, and
// free of the float noise the sum of frame steps carries.
double RoundedSeconds(double seconds) {
    return std::round(seconds * 1e6) / 1e6;
}

}  // namespace

void Transcript::Follow(const engine::World* world) {
    std::lock_guard lock(mutex_);
    world_ = world;
}

void Transcript::Write(std::string_view kind, const nlohmann::ordered_json& members) {
    std::lock_guard lock(mutex_);
    nlohmann::ordered_json line = nlohmann::ordered_json::object();
    line["frame"] = world_ != nullptr ? world_->Time().frameCount : 0;
    line["t"] = world_ != nullptr ? RoundedSeconds(world_->Time().time) : 0.0;
    line["kind"] = kind;
    for (const auto& [key, value] : members.items()) {
        line[key] = value;
    }
    // Log lines and attribution texts may carry bytes that are not UTF-8; they are written
    // with replacement characters rather than failing the line.
    out_ << line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
    out_.flush();
}

void Transcript::Log(engine::LogLevel level, std::string_view text) {
    Write("log", {{"level", engine::LogLevelName(level)}, {"text", text}});
}

void Transcript::Call(std::string_view kind, std::string_view call, nlohmann::ordered_json args) {
    Write(kind, {{"call", call}, {"args", std::move(args)}});
}

void Transcript::Call(std::string_view kind, std::string_view call, nlohmann::ordered_json args,
                      nlohmann::ordered_json result) {
    Write(kind, {{"call", call}, {"args", std::move(args)}, {"result", std::move(result)}});
}

void Transcript::Error(std::string_view text) {
    Write("error", {{"text", text}});
    if (errorEcho_ != nullptr) {
        std::lock_guard lock(mutex_);
        *errorEcho_ << echoPrefix_ << engine::TerminalSafe(text) << '\n' << std::flush;
    }
}

}  // namespace app
