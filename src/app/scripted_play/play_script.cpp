/*
 * Runs a whole script, from text to exit code. All of the text is parsed before anything launches,
 * so a mistake in the last line stops the run before the game starts.
 */
#include "app/scripted_play/play_script.h"

#include "app/scripted_play/script.h"
#include "app/scripted_play/transcript.h"
#include "app/scripted_play/transcript_logging.h"

namespace app {

int PlayScript(std::string_view script, std::string_view source, const LaunchSettings& settings,
               std::ostream& out, const std::function<void(ScriptRunner&)>& prepare,
               std::ostream* errors) {
    Transcript transcript(out);
    if (errors != nullptr) {
        transcript.EchoErrorsTo(*errors, "bimbop script: ");
    }
    const ParsedScript parsed = ParseScript(script, source);
    if (!parsed) {
        transcript.Error(parsed.error);
        return 1;
    }
    // Declared between the transcript and the runner: the runner is destroyed first, while the log
    // redirection and the transcript still exist.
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
