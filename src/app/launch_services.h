#pragma once

#include "app/transcript.h"
#include "app/transcript_clients.h"
#include "game/game_services.h"
#include "sdk/recording_advertising.h"
#include "sdk/recording_services.h"

namespace app {

/// The outside services of one headless launch: a recording client of each, behind clients
/// that write every call to the transcript. Not movable: the views refer to its members.
struct LaunchServices {
    /// The transcript must outlive the services.
    explicit LaunchServices(Transcript& transcript)
        : amplitude(recording.amplitude, transcript),
          appsFlyer(recording.appsFlyer, transcript),
          facebook(recording.facebook, transcript),
          advertisingId(recording.advertisingId, transcript),
          advertising(recordingAdvertising, transcript) {}
    LaunchServices(const LaunchServices&) = delete;
    LaunchServices& operator=(const LaunchServices&) = delete;

    /// What the game's components and the analytics module are made with.
    bimbop::GameServices Game() {
        return {{amplitude, appsFlyer, facebook, advertisingId}, advertising};
    }

    sdk::RecordingServices recording;
    sdk::RecordingAdvertising recordingAdvertising;
    TranscriptAmplitude amplitude;
    TranscriptAppsFlyer appsFlyer;
    TranscriptFacebook facebook;
    TranscriptAdvertisingIdRequest advertisingId;
    TranscriptAdvertising advertising;
};

}  // namespace app
