#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "bimbop/engine/log/log.h"
#include "bimbop/sdk/outbox.h"
#include "bimbop/sdk/upload_round.h"
#include "sdk/amplitude_protocol.h"
#include "sdk/appsflyer_protocol.h"
#include "sdk/curl_transport.h"
#include "sdk/loopback_server.h"
#include "support/replay_seed.h"
#include "support/temp_dir.h"

extern char** environ;

namespace sdk {
namespace {

// The logging program, with its stdout read back line by line.
class LoggingChild {
  public:
    LoggingChild(const std::filesystem::path& dir, const std::string& url, std::int64_t first,
                 const std::string& attributionUrl) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) {
            throw std::runtime_error("pipe2 failed");
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        const std::string program = BIMBOP_OUTBOX_KILL_CHILD;
        std::string arguments[] = {program, dir.string(), url, std::to_string(first),
                                   attributionUrl};
        char* argv[] = {arguments[0].data(), arguments[1].data(), arguments[2].data(),
                        arguments[3].data(), arguments[4].data(), nullptr};
        const int error = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        output_ = fdopen(fds[0], "r");
        if (error != 0) {
            throw std::runtime_error("cannot start " + program);
        }
    }
    ~LoggingChild() {
        if (!waited_) {
            KillAndWait();
        }
        std::fclose(output_);
    }
    LoggingChild(const LoggingChild&) = delete;
    LoggingChild& operator=(const LoggingChild&) = delete;

    /// The next number the child reported, or nothing at the end of its output.
    std::optional<std::int64_t> ReadNumber() {
        char buffer[64];
        if (std::fgets(buffer, sizeof buffer, output_) == nullptr) {
            return std::nullopt;
        }
        return std::stoll(buffer);
    }
    void KillAndWait() {
        ::kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        waited_ = true;
    }

  private:
    pid_t pid_ = 0;
    FILE* output_ = nullptr;
    bool waited_ = false;
};

// What the server saw: every request by the round whose child sent it (its URL path), with
// its insert_ids, and whether it was acknowledged.
struct Sighting {
    int round;
    std::size_t request;  // position among the round's requests
    bool acknowledged;
    std::vector<std::string> insertIds;
};

class RecordingServer {
  public:
    RecordingServer() {
        server_.SetDecide([this](const testing::Received& request) {
            if (request.path.find("/inappevent/") != std::string::npos) {
                return Attribution(request);
            }
            const int round = std::stoi(request.path.substr(request.path.rfind('/') + 1));
            const auto events = nlohmann::json::parse(request.body).at("events");
            // Every fifth request fails, so that retries of the same events happen too.
            const bool acknowledged = ++requests_ % 5 != 0;
            Sighting sighting{round, perRound_[round]++, acknowledged, {}};
            for (const auto& event : events) {
                const std::string id = event.at("insert_id");
                sighting.insertIds.push_back(id);
                idsByNumber_[event.at("event_properties").at("n").get<std::int64_t>()].insert(id);
            }
            sightings_.push_back(std::move(sighting));
            return acknowledged ? testing::Reply{} : testing::Reply{503, "{}"};
        });
    }

    std::string Url(int round) const { return server_.Url("/round/" + std::to_string(round)); }
    std::string AttributionUrl(int round) const {
        return server_.Url("/attribution/" + std::to_string(round));
    }

    // Called only once no child is running; the server's lock orders it after the handlers.
    std::vector<Sighting> Sightings() {
        server_.Requests();
        return sightings_;
    }
    const std::map<std::int64_t, std::set<std::string>>& IdsByNumber() const {
        return idsByNumber_;
    }
    // Every body each attribution event number came with.
    const std::map<std::int64_t, std::set<std::string>>& AttributionBodies() const {
        return attributionBodies_;
    }
    const std::set<std::int64_t>& AttributionAcknowledged() const {
        return attributionAcknowledged_;
    }
    std::size_t AttributionRequests() const { return attributionRequests_; }

  private:
    // One event per request, answered a little late so that kills land while it is on the
    // wire; every fifth fails.
    testing::Reply Attribution(const testing::Received& request) {
        const auto values = nlohmann::json::parse(
            nlohmann::json::parse(request.body).at("eventValue").get<std::string>());
        const std::int64_t number = std::stoll(values.at("n").get<std::string>());
        attributionBodies_[number].insert(request.body);
        if (++attributionRequests_ % 5 == 0) {
            return testing::Reply{503, "{}", std::chrono::milliseconds(2)};
        }
        attributionAcknowledged_.insert(number);
        return testing::Reply{200, "ok", std::chrono::milliseconds(2)};
    }

    testing::LoopbackServer server_;
    int requests_ = 0;
    std::map<int, std::size_t> perRound_;
    std::vector<Sighting> sightings_;
    std::map<std::int64_t, std::set<std::string>> idsByNumber_;
    std::map<std::int64_t, std::set<std::string>> attributionBodies_;
    std::set<std::int64_t> attributionAcknowledged_;
    std::size_t attributionRequests_ = 0;
};

// Children log and upload to both services until killed, 60 times; a last run uploads the
// rest. Every product-analytics event keeps one insert_id, and an attribution event (which has
// none) comes again only as the same bytes.
TEST(OutboxKillTest, EveryLoggedEventIsDeliveredOrWaitingAndNoAcknowledgedOneIsResentLater) {
    constexpr int kRounds = 60;
    engine::testing::TempDir dir;
    RecordingServer server;
    const unsigned seed = testing_support::ReplaySeed();
    SCOPED_TRACE(testing_support::SeedTrace(seed));
    std::mt19937 random(seed);
    std::set<std::int64_t> logged;
    for (int round = 0; round < kRounds; ++round) {
        // Numbers of their own per round: a child may have logged more than it reported.
        LoggingChild child(dir.Path(), server.Url(round), std::int64_t{round} * 1'000'000,
                           server.AttributionUrl(round));
        const int before = std::uniform_int_distribution<int>(1, 150)(random);
        for (int i = 0; i < before; ++i) {
            const auto number = child.ReadNumber();
            ASSERT_TRUE(number) << "the child of round " << round << " ended early";
            logged.insert(*number);
        }
        child.KillAndWait();
        // Lines already in the pipe were written after their logEvent returned.
        while (const auto number = child.ReadNumber()) {
            logged.insert(*number);
        }
    }

    // A restart that uploads everything left, as the last round.
    engine::LogCapture quiet;
    auto outbox = Outbox::Open(dir.Path(), {1'000'000, std::size_t{1} << 31});
    // Each round ends at the first failed request (every fifth): as many as the children left.
    for (int attempt = 0; attempt < 1000 && outbox->Count("amplitude") > 0; ++attempt) {
        AmplitudeProtocol protocol(server.Url(kRounds), "kill-test-key");
        CurlTransport transport;
        RunUploadRound(*outbox, protocol, transport, {});
    }
    EXPECT_EQ(outbox->Count("amplitude"), 0u);
    for (int attempt = 0; attempt < 1000 && outbox->Count("appsflyer") > 0; ++attempt) {
        AppsFlyerProtocol protocol(server.AttributionUrl(kRounds), "kill-test-app",
                                   "kill-test-dev-key");
        CurlTransport transport;
        RunUploadRound(*outbox, protocol, transport, {});
    }
    EXPECT_EQ(outbox->Count("appsflyer"), 0u);

    const std::vector<Sighting> sightings = server.Sightings();
    std::set<std::int64_t> delivered;
    for (const auto& [number, ids] : server.IdsByNumber()) {
        EXPECT_EQ(ids.size(), 1u) << "event " << number << " was sent with several insert_ids";
    }
    std::map<int, std::size_t> lastAcknowledged;
    for (const Sighting& sighting : sightings) {
        if (sighting.acknowledged) {
            lastAcknowledged[sighting.round] = sighting.request;
        }
    }
    // An event acknowledged in one round may come again only in a later round, and only when
    // the child was killed between that answer and its deletion: so from the round's last
    // acknowledged request.
    std::map<std::string, const Sighting*> firstAcknowledged;
    std::size_t resent = 0;
    for (const Sighting& sighting : sightings) {
        for (const std::string& id : sighting.insertIds) {
            const auto earlier = firstAcknowledged.find(id);
            if (earlier != firstAcknowledged.end()) {
                ++resent;
                const Sighting& first = *earlier->second;
                EXPECT_GT(sighting.round, first.round) << id << " resent in its own round";
                EXPECT_EQ(first.request, lastAcknowledged[first.round])
                    << id << " acknowledged in round " << first.round << " by request "
                    << first.request << " came again in round " << sighting.round;
            } else if (sighting.acknowledged) {
                firstAcknowledged.emplace(id, &sighting);
            }
        }
    }
    for (const auto& [number, ids] : server.IdsByNumber()) {
        if (firstAcknowledged.contains(*ids.begin())) {
            delivered.insert(number);
        }
    }
    for (const std::int64_t number : logged) {
        ASSERT_TRUE(delivered.contains(number)) << "event " << number << " was lost";
    }
    std::size_t attributionLogged = 0;
    for (const std::int64_t number : logged) {
        if (number % 10 != 0) {
            continue;
        }
        ++attributionLogged;
        ASSERT_TRUE(server.AttributionAcknowledged().contains(number))
            << "attribution event " << number << " was lost";
    }
    for (const auto& [number, bodies] : server.AttributionBodies()) {
        EXPECT_EQ(bodies.size(), 1u) << "attribution event " << number << " was resent changed";
    }
    RecordProperty("events", static_cast<int>(logged.size()));
    RecordProperty("attribution_events", static_cast<int>(attributionLogged));
    RecordProperty("attribution_sent_again", static_cast<int>(server.AttributionRequests() -
                                                              server.AttributionBodies().size()));
    RecordProperty("requests", static_cast<int>(sightings.size()));
    RecordProperty("resent_after_kill", static_cast<int>(resent));
}

// Killed right after the 1,000th logEvent returned, with nothing uploaded: all 1,000 are in
// the outbox, in the order they were logged.
TEST(OutboxKillTest, EveryEventWhoseLogEventReturnedIsInTheOutboxAfterAKill) {
    engine::testing::TempDir dir;
    {
        LoggingChild child(dir.Path(), "", 0, "");
        for (int i = 0; i < 1000; ++i) {
            ASSERT_TRUE(child.ReadNumber()) << "the child ended early";
        }
        child.KillAndWait();
    }
    engine::LogCapture quiet;
    auto outbox = Outbox::Open(dir.Path(), {}, UpkeepRunner::Caller);
    const auto events = outbox->Oldest("amplitude", 100'000, std::size_t{1} << 30);
    ASSERT_GE(events.size(), 1000u);
    for (std::size_t i = 0; i < events.size(); ++i) {
        const auto body = nlohmann::json::parse(events[i].body);
        ASSERT_EQ(body.at("event_properties").at("n").get<std::int64_t>(),
                  static_cast<std::int64_t>(i));
    }
}

}  // namespace
}  // namespace sdk
