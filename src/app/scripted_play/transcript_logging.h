#pragma once

#include <memory>

#include "app/scripted_play/transcript.h"

namespace app {

/// Routes the engine log to the transcript, and away from the console, while it lives.
class TranscriptLogging {
  public:
    /// The transcript must outlive this.
    explicit TranscriptLogging(Transcript& transcript);
    ~TranscriptLogging();
    TranscriptLogging(const TranscriptLogging&) = delete;
    TranscriptLogging& operator=(const TranscriptLogging&) = delete;

  private:
    std::shared_ptr<TranscriptLogSink> sink_;
};

}  // namespace app
