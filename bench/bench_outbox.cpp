// The working product-analytics client: the durable write behind every logEvent, the upload
// of a backlog to a server on the loopback interface, and hostile answers (a huge body, a
// deeply nested 400).
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/log/log.h"
#include "engine/time/clock.h"
#include "sdk/amplitude_protocol.h"
#include "sdk/curl_transport.h"
#include "sdk/invalid_events_answer.h"
#include "sdk/outbox.h"
#include "sdk/outbox_amplitude.h"
#include "sdk/upload_round.h"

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

void BM_LogEventDurableWrite(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    BenchDir dir;
    auto outbox = sdk::Outbox::Open(dir.Path());
    engine::SystemClock clock;
    sdk::OutboxAmplitude client(*outbox, clock, {"bench-device-id", "0.1.0", "Desktop", "Linux"},
                                {"", "", false, {}});
    client.init("");
    const sdk::Properties eventProperties{
        {"level", std::int32_t{12}}, {"seconds", std::int32_t{41}}, {"hinted", false}};
    client.setUserProperties(UserProperties());
    // One sample per call, because the library's own figure is an average and would hide the slow
    // writes that p99 shows.
    std::vector<double> microseconds;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        client.logEvent("Game_Level_Completed", &eventProperties);
        // The elapsed time is worked out before push_back stores it, so a sample never includes
        // the vector growing.
        microseconds.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count());
        // The outbox limit would start dropping; keep it below by emptying now and then.
        // The client keeps the same outbox, which it refers to.
        if (microseconds.size() % 5000 == 0) {
            state.PauseTiming();
            // Removal goes by sequence number, so the numbers of all stored events are collected
            // first. The whole step is untimed.
            std::vector<std::int64_t> sequences;
            for (const sdk::OutboxEvent& event : outbox->All()) {
                sequences.push_back(event.sequence);
            }
            if (!outbox->Remove(sequences)) {
                state.SkipWithError("could not empty the outbox");
            }
            state.ResumeTiming();
        }
    }
    // Sorted so that a percentile is a plain index: of 1000 samples the median is at 500 and p99
    // at 990. The index stays below the size for any count above zero.
    std::sort(microseconds.begin(), microseconds.end());
    state.counters["median_us"] = microseconds[microseconds.size() / 2];
    state.counters["p99_us"] = microseconds[microseconds.size() * 99 / 100];
}
BENCHMARK(BM_LogEventDurableWrite)->Unit(benchmark::kMicrosecond);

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
