/*
 * Adds a transcript sink to the engine log and mutes the console on construction; destruction
 * removes that sink and turns the console on, whatever its earlier state.
 */
#include "app/scripted_play/transcript_logging.h"

#include "bimbop/engine/log/log.h"

namespace app {

TranscriptLogging::TranscriptLogging(Transcript& transcript)
    : sink_(std::make_shared<TranscriptLogSink>(transcript)) {
    engine::Log::AddSink(sink_);
    engine::Log::SetConsoleEnabled(false);
}

TranscriptLogging::~TranscriptLogging() {
    engine::Log::RemoveSink(sink_);
    engine::Log::SetConsoleEnabled(true);
}

}  // namespace app
