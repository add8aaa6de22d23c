#pragma once

#include <mutex>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <string_view>

#include "bimbop/engine/log/log.h"

namespace engine {
class World;
}

namespace app {

/// The JSON-lines record of a scripted play: one object per line, each stamped with the frame
/// count and the game time of the world being played. Safe to write from any thread; lines
/// never interleave.
class Transcript {
  public:
    /// The stream must outlive the transcript.
    explicit Transcript(std::ostream& out) : out_(out) {}

    /// The world whose frame count and game time stamp the lines from now on; null (between
    /// launches) stamps frame 0 at time 0. The world must outlive its use here.
    void Follow(const engine::World* world);

    /// Writes {"frame":…,"t":…,"kind":kind, …members}; `members` must be a JSON object.
    void Write(std::string_view kind, const nlohmann::ordered_json& members);
    /// A line for an engine-log line.
    void Log(engine::LogLevel level, std::string_view text);
    /// A line for a call on an outside client (`kind` names the client).
    void Call(std::string_view kind, std::string_view call, nlohmann::ordered_json args);
    /// As Call, for a call that returns a value.
    void Call(std::string_view kind, std::string_view call, nlohmann::ordered_json args,
              nlohmann::ordered_json result);
    /// Writes an error line; with an echo set, the text goes there too, one line.
    void Error(std::string_view text);
    /// Where error texts are echoed from now on (a terminal's stderr), after `prefix`; the
    /// stream must outlive the transcript.
    void EchoErrorsTo(std::ostream& errors, std::string prefix) {
        errorEcho_ = &errors;
        echoPrefix_ = std::move(prefix);
    }

  private:
    std::mutex mutex_;
    std::ostream& out_;
    const engine::World* world_ = nullptr;
    std::ostream* errorEcho_ = nullptr;
    std::string echoPrefix_;
};

/// Sends every engine-log line to a transcript while it is added to the log.
class TranscriptLogSink : public engine::LogSink {
  public:
    /// The transcript must outlive the sink's registration.
    explicit TranscriptLogSink(Transcript& transcript) : transcript_(transcript) {}
    void Write(engine::LogLevel level, std::string_view line) override {
        transcript_.Log(level, line);
    }

  private:
    Transcript& transcript_;
};

}  // namespace app
