/*
 * Registers `script`, which plays a script file without a window and writes a transcript. The
 * parser's checks limit each option's text, then the callback passes the filled options to one
 * function that turns them into launch settings, refuses combinations that do not fit, picks the
 * output and the data directory, and plays. Conflicts between options are thrown as parser errors,
 * so they leave by the same way as a mistyped option, while other failures print a message and
 * give exit code 1.
 */
#include "app/command_line/script_command.h"

#include <CLI/CLI.hpp>
#include <chrono>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "app/command_line/language_option.h"
#include "app/command_line/main_scene.h"
#include "app/command_line/utc_instant.h"
#include "app/scripted_play/play_script.h"
#include "app/scripted_play/temporary_directory.h"
#include "bimbop/sdk/services_config.h"
#include "engine/platform/output_file.h"
#include "sdk/in_game_advert/advert_settings.h"

namespace app {

namespace {

// Holds the options as typed, with their defaults. The checks set at registration are what allow
// the later conversions to go without tests of their own.
struct ScriptOptions {
    std::string script;
    std::string dataDir;
    std::string scene;
    int fps = 60;
    std::string now;
    std::string idfa = "auto";
    std::string services = "recording";
    std::string ads = "on";
    // Tells a typed `--ads on` from the default "on", which the text alone cannot.
    bool adsGiven = false;
    std::string out;
    std::optional<std::string> language;
};

// To the parser an empty result means the text is valid, and any other result is the error
// message.
const CLI::Validator kUtcInstant(
    [](const std::string& text) {
        return ParseUtcInstant(text) ? std::string()
                                     : "expected an ISO 8601 instant such as "
                                       "2024-10-27T09:30:00Z or 2024-10-27T11:30:00+02:00";
    },
    "UTC-INSTANT");

// Binary mode keeps the script's bytes as they are. A file that cannot be opened leaves the stream
// failed and is reported as a parser error; an empty file gives an empty text.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in && !in.eof()) {
        throw CLI::ValidationError("FILE", "cannot read the script " + path);
    }
    return text.str();
}

// The order matters: conflicting options and an unreadable script are refused before the output
// file is opened or a temporary directory made, so those mistakes leave nothing behind.
void Play(const ScriptOptions& options, const ScriptRunner::Screenshotter& screenshotter,
          int& exitCode) {
    LaunchSettings settings;
    settings.scene = options.scene;
    settings.framesPerSecond = options.fps;
    settings.language = options.language;
    // The system clock may tick finer than microseconds, hence the cast. A given --now has already
    // passed the validator, which uses the same parser, so dereferencing the result is valid.
    settings.start = options.now.empty() ? std::chrono::time_point_cast<std::chrono::microseconds>(
                                               std::chrono::system_clock::now())
                                         : *ParseUtcInstant(options.now);
    settings.manualIdfa = options.idfa == "manual";
    // The option's check admits only "recording" and "real"; the dereference relies on both being
    // names this lookup knows. A word added to that check must be known here too.
    settings.services = *ServicesModeFromName(options.services);
    if (settings.services == ServicesMode::Real) {
        if (settings.manualIdfa) {
            throw CLI::ValidationError(
                "--idfa",
                "manual needs --services recording (the desktop platform of the "
                "working clients cannot request the advertising identifier)");
        }
        settings.servicesConfig = sdk::ServicesConfigFromEnvironment();
        // Only real services use the advert mode; as above, the words allowed for --ads must be
        // known to the lookup.
        settings.adverts.mode = *sdk::AdvertModeFromName(options.ads);
    } else if (options.adsGiven) {
        // An --ads that would have no effect is refused instead of being ignored.
        throw CLI::ValidationError("--ads",
                                   "needs --services real (the recording advert follows "
                                   "the script's ad and ad-result commands)");
    }
    const std::string script = ReadFile(options.script);

    // Stays empty without --out, and the transcript then goes to the standard output.
    std::optional<engine::OutputFile> file;
    if (!options.out.empty()) {
        try {
            file.emplace(options.out);
        } catch (const std::exception& error) {
            // Rethrown as a parser error so that the message names the option at fault.
            throw CLI::ValidationError("--out", error.what());
        }
    }
    // May refer to the stream inside `file`, which therefore has to stay in place until the play
    // is over.
    std::ostream& out = file ? file->Stream() : std::cout;

    // Declared outside the branch so that the temporary directory lasts through the play and is
    // released only when this function ends.
    std::optional<TemporaryDirectory> scratch;
    if (options.dataDir.empty()) {
        scratch.emplace();
        settings.dataDir = scratch->Path();
    } else {
        settings.dataDir = options.dataDir;
    }
    exitCode = PlayScript(
        script, options.script, settings, out,
        [&](ScriptRunner& runner) { runner.SetScreenshotter(screenshotter); }, &std::cerr);
    // A transcript cut short by a full disk is a failure, wherever it went.
    try {
        // The file is committed only after the play has returned. For the standard output the
        // flush pushes out buffered text, so that a write error shows here; either failure
        // replaces the play's own exit code with 1.
        if (file) {
            file->Commit();
        } else if (!std::cout.flush()) {
            throw std::runtime_error("cannot write the transcript to the standard output");
        }
    } catch (const std::exception& error) {
        std::cerr << "bimbop script: " << error.what() << '\n';
        exitCode = 1;
    }
}

}  // namespace

void AddScriptCommand(CLI::App& cli, int& exitCode, ScriptRunner::Screenshotter screenshotter) {
    auto options = std::make_shared<ScriptOptions>();
    // Set before the options are added, because `capture_default_str` records the value held at
    // that moment for the help text.
    options->scene = MainScenePath();
    CLI::App* script = cli.add_subcommand(
        "script", "Play a script headless and write its transcript (JSON lines)");
    script->add_option("FILE", options->script, "The script (see docs/scripting.md)")
        ->required()
        ->check(CLI::ExistingFile);
    script->add_option("--data-dir", options->dataDir,
                       "The data directory (default: a new empty one, removed afterwards)");
    script->add_option("--scene", options->scene, "The scene to launch")
        ->capture_default_str()
        ->check(CLI::ExistingFile);
    // The lower bound keeps a frame rate of 0 or less out of the launch settings.
    script->add_option("--fps", options->fps, "Frames per second of game time")
        ->capture_default_str()
        ->check(CLI::Range(1, 1000));
    script
        ->add_option("--now", options->now,
                     "The UTC instant the clock starts at (default: the current time)")
        ->check(kUtcInstant);
    script
        ->add_option("--idfa", options->idfa,
                     "auto: the advertising-identifier request cannot be made and is answered "
                     "at once; manual: it waits for the script's idfa command")
        ->capture_default_str()
        ->check(CLI::IsMember({"auto", "manual"}));
    script
        ->add_option("--services", options->services,
                     "recording: stand-ins that send nothing, driven by the script; real: the "
                     "working clients on the data directory and the in-game advert")
        ->capture_default_str()
        ->check(CLI::IsMember({"recording", "real"}));
    AddLanguageOption(*script, options->language);
    // The option is kept so that the callback can ask whether it was typed.
    CLI::Option* ads =
        script
            ->add_option("--ads", options->ads,
                         "With --services real: the in-game advert serves adverts (on), is "
                         "never ready (off) or fails every show (fail)")
            ->capture_default_str()
            ->check(CLI::IsMember({"on", "off", "fail"}));
    script->add_option("--out", options->out, "Write the transcript here (default: stdout)");
    script->callback([options, ads, screenshotter, &exitCode] {
        // The count is known only once parsing has reached the callback, so it cannot be read at
        // registration.
        options->adsGiven = ads->count() > 0;
        try {
            Play(*options, screenshotter, exitCode);
        } catch (const CLI::Error&) {
            // Parser errors go on to whoever called the parser. This handler must come first,
            // since CLI::Error is itself a std::exception and the next one would swallow it.
            throw;
        } catch (const std::exception& failure) {
            // No data directory could be made: nothing was played.
            std::cerr << "bimbop script: " << failure.what() << '\n';
            exitCode = 1;
        }
    });
}

}  // namespace app
