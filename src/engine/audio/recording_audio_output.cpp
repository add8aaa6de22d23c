/*
 * Records cues as owned strings, since a view's text may not outlive the call.
 */
#include "engine/audio/recording_audio_output.h"

namespace engine {

void RecordingAudioOutput::Play(std::string_view cue) {
    played_.emplace_back(cue);
}

}  // namespace engine
