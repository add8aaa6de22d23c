/*
 * Registers the `analytics` command with its `flush` and `report` subcommands and runs them from
 * CLI11 callbacks. A data directory is checked for an outbox file, then opened, then wrapped in a
 * snapshot that borrows the open outbox and goes to the table, JSON or HTML writers; flush takes
 * the upload lock and hands the outbox to the uploader instead. Results go to stdout and notices
 * to stderr, so JSON output can be piped. Helpers that cannot use a directory or file throw, and
 * the callbacks turn that into a message and exit code 1.
 */
#include "app/command_line/analytics_command.h"

#include <CLI/CLI.hpp>
#include <chrono>
#include <fstream>
#include <iostream>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/command_line/analytics_report.h"
#include "bimbop/engine/json/json_record.h"
#include "bimbop/engine/log/log.h"
#include "bimbop/engine/platform/resources.h"
#include "bimbop/engine/store/lock_file.h"
#include "bimbop/sdk/local_facebook.h"
#include "bimbop/sdk/outbox.h"
#include "bimbop/sdk/outbox_appsflyer.h"
#include "bimbop/sdk/real_services.h"
#include "bimbop/sdk/services_config.h"
#include "engine/log/terminal_text.h"
#include "sdk/outbox_flush.h"
#include "vantrel/analytics/analytics_module_settings.h"

namespace app {

namespace {

constexpr std::chrono::seconds kFlushBound{30};

// Shared by `analytics` and `flush`: both bind --data-dir to the same field, so the option works
// before or after the word flush. An empty dataDir selects the default directory.
struct AnalyticsOptions {
    std::string dataDir;
    bool json = false;
    std::string htmlFile;
};

struct ReportOptions {
    std::vector<std::string> dataDirs;
    bool json = false;
    std::string htmlFile;
};

void RequireOutbox(const std::filesystem::path& dir) {
    // A path that does not exist is no error to std::filesystem::exists, it just gives false; the
    // error code is set when the lookup itself fails, for example on a denied permission. That
    // split gives the two cases their own messages.
    std::error_code error;
    const bool found = std::filesystem::exists(dir / sdk::Outbox::kFileName, error);
    if (error) {
        throw std::runtime_error("cannot read the data directory " + dir.string() + ": " +
                                 error.message() + "; check the path and its permissions");
    }
    if (!found) {
        throw std::runtime_error("no outbox in " + dir.string() + " (no " +
                                 std::string(sdk::Outbox::kFileName) +
                                 "): the game has not run "
                                 "with this data directory");
    }
}

std::filesystem::path DataDirOf(const AnalyticsOptions& options,
                                const std::function<std::filesystem::path()>& defaultDataDir) {
    // The default is asked for when no directory was named, so a defaultDataDir that throws cannot
    // disturb a run with --data-dir.
    const std::filesystem::path dir =
        options.dataDir.empty() ? defaultDataDir() : std::filesystem::path(options.dataDir);
    RequireOutbox(dir);
    return dir;
}

// The data directory's own outbox file: one the game would keep in memory instead is an error
// here, or the command would report an empty outbox.
std::unique_ptr<sdk::Outbox> OpenOutboxFile(const std::filesystem::path& dir) {
    auto outbox = sdk::Outbox::Open(dir);
    if (outbox->InMemory()) {
        throw std::runtime_error("cannot use the outbox " + outbox->FilePath().string() +
                                 " (see the warning above)");
    }
    return outbox;
}

// The snapshot reads the outbox's events one at a time: the outbox must outlive it.
OutboxSnapshot Snapshot(sdk::Outbox& outbox, const std::filesystem::path& dir) {
    OutboxSnapshot snapshot;
    snapshot.dataDir = dir.string();
    snapshot.outbox = &outbox;
    snapshot.appsFlyerId = outbox.GetValue(sdk::OutboxAppsFlyer::kInstallIdKey).value_or("");
    if (const auto facebook = outbox.GetValue(sdk::LocalFacebookSdk::kStateKey)) {
        // Parsing with exceptions off yields a discarded value on bad text. It is replaced by null
        // below because a discarded value does not dump as JSON.
        snapshot.facebook = nlohmann::ordered_json::parse(*facebook, nullptr, false);
        if (snapshot.facebook.is_discarded()) {
            std::cerr << "warning: " << snapshot.dataDir
                      << ": the social SDK's stored settings are not JSON; not shown\n";
            snapshot.facebook = nullptr;
        }
    }
    return snapshot;
}

void WriteHtml(const std::string& path, const std::vector<OutboxSnapshot>& snapshots) {
    // The page is built in full before the file is opened, since opening truncates it: an
    // exception while building leaves an earlier report intact.
    const std::string page = OutboxHtml(snapshots, std::cerr);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << page;
    // One check covers a failed open, write and flush, because the stream stays in its failed
    // state.
    if (!file.flush()) {
        throw std::runtime_error("cannot write the report " + path);
    }
    std::cerr << "bimbop analytics: wrote " << path << " (" << snapshots.size()
              << (snapshots.size() == 1 ? " player)\n" : " players)\n");
}

void Show(const AnalyticsOptions& options, const std::filesystem::path& dir) {
    auto outbox = OpenOutboxFile(dir);
    const OutboxSnapshot snapshot = Snapshot(*outbox, dir);
    // --html and --json can be combined and then both are produced; the table appears when neither
    // is given.
    if (!options.htmlFile.empty()) {
        WriteHtml(options.htmlFile, {snapshot});
    }
    if (options.json) {
        // The page has already named every event left out.
        std::ostringstream named;
        WriteOutboxJson(std::cout, snapshot, options.htmlFile.empty() ? std::cerr : named);
    } else if (options.htmlFile.empty()) {
        WriteOutboxTable(std::cout, snapshot);
    }
}

// Every directory is opened before anything is written, so that a wrong one leaves no report.
int Report(const ReportOptions& options) {
    // Snapshots hold raw pointers to the outboxes. Owning those through unique_ptr keeps the
    // pointers valid when this vector grows, and declaring it first destroys it last.
    std::vector<std::unique_ptr<sdk::Outbox>> outboxes;
    std::vector<OutboxSnapshot> snapshots;
    std::set<std::filesystem::path> seen;
    for (const std::string& dir : options.dataDirs) {
        RequireOutbox(dir);
        // One directory is one player: naming it twice would count that player twice.
        if (!seen.insert(std::filesystem::canonical(dir)).second) {
            throw std::runtime_error(dir + " is named twice");
        }
        outboxes.push_back(OpenOutboxFile(dir));
        snapshots.push_back(Snapshot(*outboxes.back(), dir));
    }
    if (!options.htmlFile.empty()) {
        WriteHtml(options.htmlFile, snapshots);
    }
    if (options.json) {
        std::ostringstream named;
        WriteReportJson(std::cout, snapshots, options.htmlFile.empty() ? std::cerr : named);
    }
    return 0;
}

// The environment's URLs and keys, with the keys of the analytics settings file (and its
// build defaults) where the environment sets none, as the game itself would use them.
sdk::ServicesConfig FlushConfig() {
    sdk::ServicesConfig config = sdk::ServicesConfigFromEnvironment();
    vantrel::analytics::AnalyticsModuleSettings settings;
    if (const auto text = engine::Resources::LoadText(
            vantrel::analytics::AnalyticsModuleSettings::SETTINGS_RESOURCE_PATH)) {
        // A settings file that fails to parse leaves `settings` at its defaults, which still take
        // part in the fallback below.
        auto read = engine::FromJson<vantrel::analytics::AnalyticsModuleSettings>(*text);
        if (read.ok()) {
            settings = std::move(read.value());
        } else {
            std::cerr << "bimbop analytics flush: the analytics settings file: " << read.error()
                      << "; using its defaults\n";
        }
    }
    // Fills a field the environment left empty: with "A" from the environment and "B" from the
    // settings the result is "A", with nothing from the environment it is "B".
    const auto fallBack = [](std::string& target, const std::string& value) {
        if (target.empty()) {
            target = value;
        }
    };
    fallBack(config.amplitudeApiKey, settings.amplitudeApiKey);
    fallBack(config.appsFlyerDevKey, settings.appsflyerApiKey);
    fallBack(config.appsFlyerAppId, settings.appleAppId);
    return config;
}

std::string Waiting(std::size_t events) {
    return std::to_string(events) + (events == 1 ? " event waits" : " events wait");
}

int Flush(const std::filesystem::path& dir) {
    // The lock is taken before the outbox is opened and, being declared first, outlives it, so
    // this process does not upload beside a running game.
    const auto lock = engine::LockFile::TryAcquire(dir / sdk::RealServices::kUploadLockName);
    if (!lock) {
        std::cerr << "bimbop analytics flush: the game is running with " << dir.string()
                  << " and uploads its outbox itself\n";
        return 1;
    }
    auto outbox = OpenOutboxFile(dir);
    int exitCode = 0;
    // A failure is recorded in exitCode and the loop goes on, so that each service gets its line.
    for (const sdk::ServiceFlush& flush : sdk::FlushOutbox(*outbox, FlushConfig(), kFlushBound)) {
        std::cout << flush.service << ": ";
        if (!flush.configured) {
            std::cout << "not uploaded: " << engine::TerminalSafe(flush.reason) << "; "
                      << Waiting(flush.left) << '\n';
            // Events that wait for a service that was not uploaded to are a failed flush.
            if (flush.left > 0) {
                exitCode = 1;
            }
            continue;
        }
        const sdk::RoundReport& report = flush.report;
        std::cout << "delivered " << report.delivered << ", dropped " << report.dropped << " in "
                  << report.requests << " requests";
        if (!report.lastAnswer.empty()) {
            std::cout << " (last answer " << engine::TerminalSafe(report.lastAnswer) << ")";
        }
        std::cout << "; " << Waiting(flush.left) << '\n';
        // Dropped events do not count as a failure here: 3 delivered, 1 dropped and 0 left adds no
        // error.
        if (flush.left > 0) {
            exitCode = 1;
        }
    }
    return exitCode;
}

}  // namespace

void AddAnalyticsCommand(CLI::App& cli, int& exitCode,
                         std::function<std::filesystem::path()> defaultDataDir) {
    // Held by shared_ptr because CLI11 writes into these fields while parsing, after this function
    // has returned; the callbacks keep them alive.
    auto options = std::make_shared<AnalyticsOptions>();
    CLI::App* analytics = cli.add_subcommand(
        "analytics", "Show the outside-service clients' outbox: waiting events and their state");
    analytics->add_option("--data-dir", options->dataDir,
                          "The data directory (default: the one play uses)");
    analytics->add_flag("--json", options->json, "Print everything as JSON");
    analytics->add_option("--html", options->htmlFile,
                          "Write a one-page report with a timeline per session");
    CLI::App* flush = analytics->add_subcommand("flush", "Upload the waiting events now");
    flush->add_option("--data-dir", options->dataDir, "The data directory");
    auto reportOptions = std::make_shared<ReportOptions>();
    CLI::App* report = analytics->add_subcommand(
        "report", "Charts over several data directories (one per player) in one report");
    report->add_option("DIR", reportOptions->dataDirs, "The data directories, one per player")
        ->required()
        ->type_name("DIR");
    report->add_flag("--json", reportOptions->json, "Print the figures as JSON");
    report->add_option("--html", reportOptions->htmlFile, "Write the report page to FILE")
        ->type_name("FILE");

    // Captures exitCode by reference, so the caller's variable must outlive the parse. DataDirOf
    // is called inside the try, which turns a throwing default directory into exit code 1 too.
    const auto run = [options, &exitCode, defaultDataDir](auto action) {
        try {
            exitCode = action(DataDirOf(*options, defaultDataDir));
        } catch (const std::exception& error) {
            std::cerr << "bimbop analytics: " << error.what() << '\n';
            exitCode = 1;
        }
    };
    analytics->callback([analytics, options, run] {
        // CLI11 runs a parent's callback even when a subcommand was given. Without this return,
        // `analytics flush` would print the table as well as upload.
        if (analytics->got_subcommand("flush") || analytics->got_subcommand("report")) {
            return;
        }
        run([&](const std::filesystem::path& dir) {
            Show(*options, dir);
            return 0;
        });
    });
    flush->callback([run] { run(Flush); });
    report->callback([reportOptions, &exitCode] {
        if (!reportOptions->json && reportOptions->htmlFile.empty()) {
            // Thrown outside the try block so that it reaches CLI11 as a usage error; inside, the
            // std::exception handler would swallow it.
            throw CLI::ValidationError("analytics report", "name --html FILE or --json");
        }
        try {
            exitCode = Report(*reportOptions);
        } catch (const std::exception& error) {
            std::cerr << "bimbop analytics report: " << error.what() << '\n';
            exitCode = 1;
        }
    });
}

}  // namespace app
