/*
 * Plays one script from text to exit code: parse it, route the log to the transcript, launch, then
 * run the lines. A script that does not parse returns 1 before anything is launched.
 */
#include "app/play_script.h"

#include <memory>

#include "app/script.h"
#include "app/transcript.h"
#include "engine/log/log.h"

namespace app {

namespace {

/// Routes the engine log to the transcript, and away from the console, while it lives.
class TranscriptLogging {
  public:
    explicit TranscriptLogging(Transcript& transcript)
        : sink_(std::make_shared<TranscriptLogSink>(transcript)) {
        engine::Log::AddSink(sink_);
        engine::Log::SetConsoleEnabled(false);
    }
    ~TranscriptLogging() {
        engine::Log::RemoveSink(sink_);
        engine::Log::SetConsoleEnabled(true);
    }
    TranscriptLogging(const TranscriptLogging&) = delete;
    TranscriptLogging& operator=(const TranscriptLogging&) = delete;

  private:
    std::shared_ptr<TranscriptLogSink> sink_;
};

}  // namespace

int PlayScript(std::string_view script, std::string_view source, const LaunchSettings& settings,
               std::ostream& out, const std::function<void(ScriptRunner&)>& prepare) {
    Transcript transcript(out);
    const ParsedScript parsed = ParseScript(script, source);
    if (!parsed) {
        transcript.Error(parsed.error);
        return 1;
    }
    // Declared after the transcript and before the runner, so on return the runner is torn down
    // while its log lines still reach the transcript, and the sink is removed before the
    // transcript goes.
    TranscriptLogging logging(transcript);
    ScriptRunner runner(settings, transcript);
    if (prepare) {
        prepare(runner);
    }
    if (!runner.Launch() || !runner.Run(parsed.lines)) {
        return 1;
    }
    return 0;
}

}  // namespace app
