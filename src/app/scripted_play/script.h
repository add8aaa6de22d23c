#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "bimbop/engine/math/vector.h"
#include "sdk/advertising.h"

namespace app {

// The commands of a play script, one per line (see docs/scripting.md). TARGET is an object
// path from a scene root or the name of a unique live object.

/// The most one command may run: 24 hours of game time, or ten million frames.
inline constexpr double kMaxScriptSeconds = 24 * 60 * 60;
inline constexpr int kMaxScriptFrames = 10'000'000;

struct FramesCommand {
    int count = 0;
};
struct WaitCommand {
    double seconds = 0;
};
struct ClickCommand {
    std::string target;
};
struct PressCommand {
    std::string target;
};
struct ReleaseCommand {
    std::string target;
};
struct HoldCommand {
    std::string target;
    double seconds = 0;
};
struct TapCommand {
    std::string target;
};
/// Where a drag ends: an object, or a world point when `object` is empty.
struct DragDestination {
    std::string object;
    engine::Vector2 point;
};
struct DragCommand {
    std::string target;
    DragDestination to;
};
struct TypeCommand {
    std::string target;
    std::string text;
};
struct AccelCommand {
    engine::Vector3 acceleration;
};
struct ShakeCommand {};
struct PauseCommand {};
struct ResumeCommand {};
struct QuitCommand {};
struct RestartCommand {};
struct IdfaCommand {
    std::string advertisingId;
    bool trackingEnabled = false;
    std::string error;
};
struct ConversionCommand {
    std::string conversionData;
};
struct ConversionFailCommand {
    std::string error;
};
struct AdReadyCommand {
    bool ready = true;
};
struct AdResultCommand {
    sdk::ShowResult result = sdk::ShowResult::Finished;
};
struct SolveCommand {};
struct DumpCommand {};
struct PrefsCommand {};
struct ScreenshotCommand {
    std::string file;
};

using Command =
    std::variant<FramesCommand, WaitCommand, ClickCommand, PressCommand, ReleaseCommand,
                 HoldCommand, TapCommand, DragCommand, TypeCommand, AccelCommand, ShakeCommand,
                 PauseCommand, ResumeCommand, QuitCommand, RestartCommand, IdfaCommand,
                 ConversionCommand, ConversionFailCommand, AdReadyCommand, AdResultCommand,
                 SolveCommand, DumpCommand, PrefsCommand, ScreenshotCommand>;

/// One command with the place it was read from.
struct ScriptLine {
    /// "<source>:<line number>", for messages.
    std::string where;
    /// The line as written, without surrounding blanks.
    std::string text;
    Command command;
};

/// A parsed script, or the first error ("<source>:<line>: <what is wrong>").
struct ParsedScript {
    std::vector<ScriptLine> lines;
    std::string error;
    explicit operator bool() const { return error.empty(); }
};

/// Parses script text; blank lines and lines whose first non-blank character is '#' are
/// skipped. `source` names the text in messages.
ParsedScript ParseScript(std::string_view text, std::string_view source);
/// Parses lines given one by one (a level's solution), numbered from 1.
ParsedScript ParseScriptLines(const std::vector<std::string>& lines, std::string_view source);

}  // namespace app
