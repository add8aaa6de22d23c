// The working product-analytics client: the durable write behind every logEvent, the upload
// of a backlog to a server on the loopback interface, and hostile answers (a huge body, a
// deeply nested 400).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <httplib.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bimbop/engine/log/log.h"
#include "bimbop/engine/time/clock.h"
#include "bimbop/sdk/outbox.h"
#include "bimbop/sdk/outbox_amplitude.h"
#include "bimbop/sdk/upload_round.h"
#include "sdk/amplitude_protocol.h"
#include "sdk/curl_transport.h"
#include "sdk/invalid_events_answer.h"
#include "sdk/random_id.h"

namespace {

// A fresh directory for one benchmark, deleted with its contents at the end. Declare it before the
// outbox that lives in it: locals are destroyed in reverse order, so the outbox is gone before its
// files are removed.
class BenchDir {
  public:
    BenchDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "bimbop-bench-XXXXXX").string();
        // mkdtemp writes the real name over the X's in place, so pattern must be a writable string
        // and holds the created path afterwards.
        if (mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        path_ = pattern;
    }
    ~BenchDir() { std::filesystem::remove_all(path_); }
    const std::filesystem::path& Path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// The user properties a level event carries in play: the trackers' records and attribution.
sdk::Properties UserProperties() {
    sdk::Properties properties;
    for (int i = 0; i < 16; ++i) {
        properties.push_back({"property_" + std::to_string(i), std::int32_t{i * 7}});
    }
    properties.push_back({"media_source", std::string("organic")});
    properties.push_back({"install_date", std::string("2026-12-23 01:00:00.000")});
    return properties;
}

// The figures of single calls, each timed on its own: the goals are about the frame a call
// lands in, so the median and the tail matter, not the mean.
class CallTimes {
  public:
    explicit CallTimes(std::size_t expected) { microseconds_.reserve(expected); }
    template <typename Call>
    void Time(Call&& call) {
        const auto start = std::chrono::steady_clock::now();
        call();
        microseconds_.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count());
    }
    void Report(benchmark::State& state) {
        std::sort(microseconds_.begin(), microseconds_.end());
        const auto at = [this](double share) {
            return microseconds_[static_cast<std::size_t>(share * (microseconds_.size() - 1))];
        };
        state.counters["median_us"] = at(0.5);
        state.counters["p99_us"] = at(0.99);
        state.counters["p999_us"] = at(0.999);
        state.counters["max_us"] = microseconds_.back();
    }
    double Median() {
        std::sort(microseconds_.begin(), microseconds_.end());
        return microseconds_[microseconds_.size() / 2];
    }

  private:
    std::vector<double> microseconds_;
};

constexpr std::int64_t kCalls = 100'000;

// The bytes one level event takes in the outbox, as the client writes them.
std::string EventBody() {
    BenchDir dir;
    auto outbox = sdk::Outbox::Open(dir.Path());
    engine::SystemClock clock;
    sdk::OutboxAmplitude client(*outbox, clock, {"bench-device-id", "0.1.0", "Desktop", "Linux"},
                                {"", "", false, {}});
    const sdk::Properties eventProperties{
        {"level", std::int32_t{12}}, {"seconds", std::int32_t{41}}, {"hinted", false}};
    client.setUserProperties(UserProperties());
    client.logEvent("Game_Level_Completed", &eventProperties);
    return outbox->All().at(0).body;
}

// Medians of the floors measured in this run, for the ratios of the client's figures.
double bareCommitMedianUs = 0;

void OpenBareDatabase(const std::filesystem::path& file, sqlite3** database,
                      sqlite3_stmt** insert) {
    if (sqlite3_open(file.c_str(), database) != SQLITE_OK ||
        sqlite3_exec(*database,
                     "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; "
                     "CREATE TABLE events(body TEXT NOT NULL)",
                     nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(*database, "INSERT INTO events(body) VALUES(?)", -1, insert, nullptr) !=
            SQLITE_OK) {
        std::abort();
    }
}

bool InsertBare(sqlite3_stmt* insert, const std::string& body) {
    sqlite3_bind_text(insert, 1, body.data(), static_cast<int>(body.size()), SQLITE_STATIC);
    const bool done = sqlite3_step(insert) == SQLITE_DONE;
    sqlite3_reset(insert);
    return done;
}

// Floor: one SQLite commit of the event's bytes, a row of one column in a table of no index,
// the same journal and syncing as the outbox, SQLite's defaults otherwise.
void BM_FloorBareWalCommit(benchmark::State& state) {
    const std::string body = EventBody();
    BenchDir dir;
    sqlite3* database = nullptr;
    sqlite3_stmt* insert = nullptr;
    OpenBareDatabase(dir.Path() / "bare.sqlite", &database, &insert);
    CallTimes times(kCalls);
    for (auto _ : state) {
        times.Time([&] {
            if (!InsertBare(insert, body)) {
                state.SkipWithError("the insert failed");
            }
        });
    }
    sqlite3_finalize(insert);
    sqlite3_close(database);
    bareCommitMedianUs = times.Median();
    times.Report(state);
    state.counters["bytes"] = static_cast<double>(body.size());
}
BENCHMARK(BM_FloorBareWalCommit)->Iterations(kCalls)->Unit(benchmark::kMicrosecond);

// Floor: one write() of the event's bytes to a file opened for appending.
void BM_FloorOneWrite(benchmark::State& state) {
    const std::string body = EventBody();
    BenchDir dir;
    const int fd = ::open((dir.Path() / "journal").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    CallTimes times(kCalls);
    for (auto _ : state) {
        times.Time([&] {
            if (::write(fd, body.data(), body.size()) != static_cast<ssize_t>(body.size())) {
                state.SkipWithError("the write failed");
            }
        });
    }
    ::close(fd);
    times.Report(state);
}
BENCHMARK(BM_FloorOneWrite)->Iterations(kCalls)->Unit(benchmark::kMicrosecond);

std::uintmax_t WalBytes(const std::filesystem::path& database) {
    std::error_code error;
    const auto size = std::filesystem::file_size(database.string() + "-wal", error);
    return error ? 0 : size;
}

// logEvent with 18 user and 3 event properties, set as the product-analytics adapter does:
// cleared and set again before every event, back to back. The call writes the event to the
// outbox's journal; the upkeep thread moves it into the database meanwhile. Argument 0: the outbox
// far from its limits; 1: the outbox at its limit of 10,000 events from the start, so the upkeep
// drops the oldest as the calls go on; 2: as 1, but 10 events a 20 ms frame (500 a second, still
// far more than play logs), the gaps letting the checkpoints finish.
void BM_LogEventDurableWrite(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    const bool atLimit = state.range(0) >= 1;
    const bool paced = state.range(0) == 2;
    BenchDir dir;
    sdk::OutboxLimits limits;
    if (!atLimit) {
        limits.maxEvents = 1'000'000;
        limits.maxBytes = std::size_t{1} << 31;
    }
    auto outbox = sdk::Outbox::Open(dir.Path(), limits);
    engine::SystemClock clock;
    sdk::OutboxAmplitude client(*outbox, clock, {"bench-device-id", "0.1.0", "Desktop", "Linux"},
                                {"", "", false, {}});
    client.init("");
    const sdk::Properties eventProperties{
        {"level", std::int32_t{12}}, {"seconds", std::int32_t{41}}, {"hinted", false}};
    const sdk::Properties userProperties = UserProperties();
    const auto logOne = [&] {
        client.clearUserProperties();
        client.setUserProperties(userProperties);
        client.logEvent("Game_Level_Completed", &eventProperties);
    };
    if (atLimit) {
        for (std::size_t i = 0; i < limits.maxEvents; ++i) {
            logOne();
        }
    }
    CallTimes times(kCalls);
    std::int64_t calls = 0;
    for (auto _ : state) {
        times.Time(logOne);
        if (paced && ++calls % 10 == 0) {
            state.PauseTiming();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            state.ResumeTiming();
        }
    }
    if (bareCommitMedianUs > 0) {
        state.counters["median_x_bare_commit"] = times.Median() / bareCommitMedianUs;
    }
    times.Report(state);
    state.counters["waiting"] = static_cast<double>(outbox->Count("amplitude"));
    if (atLimit) {
        // How long after the last call the upkeep takes to move the journal's events and trim
        // back to the limit.
        const auto stopped = std::chrono::steady_clock::now();
        while (outbox->Count("amplitude") > limits.maxEvents &&
               std::chrono::steady_clock::now() - stopped < std::chrono::minutes(1)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        state.counters["catch_up_ms"] =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - stopped)
                .count();
    }
}
BENCHMARK(BM_LogEventDurableWrite)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(kCalls)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LogEventDurableWrite)->Arg(2)->Iterations(20'000)->Unit(benchmark::kMicrosecond);

// Pages each event writes to the write-ahead log (a frame is a page and its 24-byte header) as
// the journal's events are moved into the database, over 3,000 events after 10,000 already
// there, with no checkpoint at all (the log only grows): moved one at a time (as in play, where
// each event is moved moments after it comes) and 3,000 at once (after a burst); and the bare
// table's, for comparison.
void BM_WalPagesPerAppend(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    constexpr int kBefore = 10'000;
    constexpr int kMeasured = 3'000;
    constexpr double kFrameBytes = 4096 + 24;
    const std::string body = EventBody();
    for (auto _ : state) {
        BenchDir dir;
        sdk::OutboxLimits limits{1'000'000, std::size_t{1} << 31};
        auto outbox = sdk::Outbox::Open(dir.Path(), limits, sdk::UpkeepRunner::Caller);
        std::int64_t id = 0;
        const auto append = [&] {
            sdk::OutboxEvent event;
            event.service = "amplitude";
            event.insertId = sdk::RandomUuid();
            event.freshInsertId = true;
            event.eventType = "Game_Level_Completed";
            event.timeMs = ++id;
            event.body = body;
            outbox->Append(event);
        };
        // A read moves the journal's events first (and never checkpoints).
        const auto move = [&] { outbox->Oldest("amplitude", 1, 1); };
        for (int i = 0; i < kBefore; ++i) {
            append();
        }
        move();
        auto before = WalBytes(outbox->FilePath());
        for (int i = 0; i < kMeasured; ++i) {
            append();
            move();
        }
        state.counters["outbox_pages"] =
            static_cast<double>(WalBytes(outbox->FilePath()) - before) / kFrameBytes / kMeasured;
        before = WalBytes(outbox->FilePath());
        for (int i = 0; i < kMeasured; ++i) {
            append();
        }
        move();
        state.counters["outbox_pages_batched"] =
            static_cast<double>(WalBytes(outbox->FilePath()) - before) / kFrameBytes / kMeasured;

        sqlite3* database = nullptr;
        sqlite3_stmt* insert = nullptr;
        const auto bare = dir.Path() / "bare.sqlite";
        OpenBareDatabase(bare, &database, &insert);
        sqlite3_exec(database, "PRAGMA wal_autocheckpoint=0", nullptr, nullptr, nullptr);
        for (int i = 0; i < kBefore; ++i) {
            InsertBare(insert, body);
        }
        const auto bareBefore = WalBytes(bare);
        for (int i = 0; i < kMeasured; ++i) {
            InsertBare(insert, body);
        }
        state.counters["bare_pages"] =
            static_cast<double>(WalBytes(bare) - bareBefore) / kFrameBytes / kMeasured;
        sqlite3_finalize(insert);
        sqlite3_close(database);
    }
}
BENCHMARK(BM_WalPagesPerAppend)->Iterations(1)->Unit(benchmark::kMillisecond);

// A cpp-httplib server on 127.0.0.1 in a thread of its own, for as long as it lives.
class BenchServer {
  public:
    // Returns only once the server is running, so a caller can send to Url() straight away.
    explicit BenchServer(httplib::Server::Handler handler) {
        server_.Post("/batch", std::move(handler));
        // Without it the server holds its answer back for a delayed acknowledgement (Nagle).
        server_.set_tcp_nodelay(true);
        // The system picks a free port. Binding happens here and not in the thread, so port_ is
        // set before anyone can ask for the URL.
        port_ = server_.bind_to_any_port("127.0.0.1");
        serving_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) {
            std::this_thread::yield();
        }
    }
    ~BenchServer() {
        // Stopping makes listen_after_bind return, which lets the thread end. Joining first would
        // wait for ever, and destroying a thread that was not joined would terminate the program.
        server_.stop();
        serving_.join();
    }
    // The serving thread holds this object's address, so the object must stay where it was built.
    BenchServer(const BenchServer&) = delete;
    BenchServer& operator=(const BenchServer&) = delete;
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/batch"; }

  private:
    httplib::Server server_;
    int port_ = 0;
    std::thread serving_;
};

void BM_Upload1000WaitingEventsToLoopback(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    const BenchServer server([](const httplib::Request&, httplib::Response& response) {
        response.set_content(R"({"code":200})", "application/json");
    });
    const std::string url = server.Url();
    BenchDir dir;
    auto outbox = sdk::Outbox::Open(dir.Path());
    engine::SystemClock clock;
    sdk::OutboxAmplitude recorder(*outbox, clock, {"bench-device-id", "0.1.0", "Desktop", "Linux"},
                                  {"", "", false, {}});
    recorder.setUserProperties(UserProperties());
    sdk::AmplitudeProtocol protocol(url, "bench-key");
    sdk::CurlTransport transport;
    for (auto _ : state) {
        state.PauseTiming();
        // A successful round delivers the backlog, so each iteration records 1000 new events,
        // untimed.
        for (int i = 0; i < 1000; ++i) {
            recorder.logEvent("Game_Level_Completed", nullptr);
        }
        state.ResumeTiming();
        const sdk::RoundReport report = sdk::RunUploadRound(*outbox, protocol, transport, {});
        // A round that sent fewer events would look faster than it is, so anything but the full
        // 1000 ends the benchmark with an error.
        if (report.delivered != 1000) {
            state.SkipWithError("not every event was delivered");
            break;
        }
    }
}
BENCHMARK(BM_Upload1000WaitingEventsToLoopback)->Unit(benchmark::kMillisecond);

// A high-water mark for the whole process that never falls, so only the difference between two
// readings says anything about the work between them.
long PeakResidentKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A server streams a 300 MB answer without holding it; the client stops reading at 1 MiB.
void BM_AnswerOf300MegabytesToOneRequest(benchmark::State& state) {
    constexpr std::size_t kAnswerBytes = 300'000'000;
    const BenchServer server([](const httplib::Request&, httplib::Response& response) {
        // A chunked answer announces no length, so the client cannot refuse it from the headers
        // and has to enforce its bound while reading.
        response.set_chunked_content_provider("application/json",
                                              [](std::size_t offset, httplib::DataSink& sink) {
                                                  // One static 64 KiB block is sent again and again,
                                                  // so the server's own memory, which counts in the
                                                  // same process, stays small beside the answer.
                                                  static const std::string chunk(64 * 1024, ' ');
                                                  // The offset counts the bytes already sent and is
                                                  // tested before each block, so a client that read
                                                  // everything would get 4578 blocks, or 300,023,808
                                                  // bytes.
                                                  if (offset >= kAnswerBytes) {
                                                      sink.done();
                                                      return true;
                                                  }
                                                  // Writing fails once the client has closed the
                                                  // connection, and returning false ends the stream
                                                  // there.
                                                  return sink.write(chunk.data(), chunk.size());
                                              });
    });
    sdk::CurlTransport transport;
    sdk::HttpRequest request;
    request.url = server.Url();
    request.body = "{}";
    // Read after the server and the transport exist, so the growth reported below leaves out their
    // set-up.
    const long before = PeakResidentKilobytes();
    for (auto _ : state) {
        const sdk::HttpResponse response = transport.Send(request);
        // An answer cut off at the bound is expected to come back as status 0 with an empty body.
        // Anything else means part of it was passed on.
        if (response.status != 0 || response.body.size() != 0) {
            state.SkipWithError("the answer was read past its bound");
            break;
        }
    }
    state.counters["peak_rss_growth_MB"] =
        static_cast<double>(PeakResidentKilobytes() - before) / 1024.0;
}
BENCHMARK(BM_AnswerOf300MegabytesToOneRequest)->Unit(benchmark::kMillisecond);

void BM_BadRequestAnswerNested50000Deep(benchmark::State& state) {
    // The brackets balance, so this is well-formed JSON and only its depth is unusual: a reader
    // that called itself for each bracket would go 50,000 calls deep.
    const std::string answer = R"({"events_with_invalid_fields":)" + std::string(50'000, '[') +
                               std::string(50'000, ']') + "}";
    for (auto _ : state) {
        benchmark::DoNotOptimize(sdk::InvalidEventPositions(answer, 100));
    }
}
BENCHMARK(BM_BadRequestAnswerNested50000Deep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
