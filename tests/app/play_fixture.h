#pragma once

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line/utc_instant.h"
#include "app/scripted_play/headless_launch.h"
#include "app/scripted_play/play_script.h"
#include "app/scripted_play/temporary_directory.h"
#include "bimbop/engine/platform/resources.h"
#include "transcript_match.h"

namespace app::testing {

/// The main scene's launch settings over a fresh data directory, starting at a fixed instant.
struct PlaySetup {
    TemporaryDirectory dataDir;
    LaunchSettings settings = [this] {
        LaunchSettings s;
        s.dataDir = dataDir.Path();
        s.scene = engine::Resources::AssetsRoot() / "scenes" / "main.json";
        s.start = *ParseUtcInstant("2024-10-27T09:30:00Z");
        return s;
    }();
};

/// The exit code and the transcript of one scripted play.
struct Played {
    int exitCode = 0;
    std::string text;
    std::vector<nlohmann::json> lines;

    /// The lines of one kind, in order.
    std::vector<nlohmann::json> OfKind(std::string_view kind) const {
        std::vector<nlohmann::json> found;
        for (const auto& line : lines) {
            if (line.at("kind") == kind) {
                found.push_back(line);
            }
        }
        return found;
    }
};

inline Played Play(std::string_view script, const LaunchSettings& settings,
                   const std::function<void(ScriptRunner&)>& prepare = nullptr) {
    std::ostringstream out;
    Played played;
    played.exitCode = PlayScript(script, "play", settings, out, prepare);
    played.text = out.str();
    played.lines = ReadTranscript(played.text);
    return played;
}

}  // namespace app::testing
