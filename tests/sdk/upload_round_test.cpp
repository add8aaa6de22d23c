/*
 * Drives RunUploadRound end to end: events go into an outbox in a temporary directory, travel
 * through a service protocol and the curl transport, and reach a local server whose answers the
 * test scripts. After a round the tests compare what the report says, what the server received and
 * what still waits in the outbox. These must agree: a delivered or dropped event is gone, and one
 * that could not be sent stays for a later round. Further tests follow the outcome into WaitAfter
 * and RetrySchedule, and into the UploadWorker that waits between rounds. A LogCapture has to
 * exist before the round whose lines it checks.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "bimbop/engine/log/log.h"
#include "bimbop/engine/store/sqlite_database.h"
#include "bimbop/sdk/outbox.h"
#include "bimbop/sdk/upload_round.h"
#include "bimbop/sdk/upload_worker.h"
#include "sdk/amplitude_protocol.h"
#include "sdk/appsflyer_protocol.h"
#include "sdk/curl_transport.h"
#include "sdk/loopback_server.h"
#include "support/temp_dir.h"

namespace sdk {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using testing::LoopbackServer;
using testing::Reply;

// Distinctive enough that finding it, or its first five characters, in a log line can only mean
// that the key leaked.
constexpr const char* kKey = "secret-api-key-123";

// An outbox of numbered amplitude events ("e0", "e1", ...) and a round runner against a URL.
class UploadRoundTest : public ::testing::Test {
  protected:
    void SetUp() override { outbox_ = Outbox::Open(dir_.Path()); }

    // Numbering continues across calls, so AddEvents(3) followed by AddEvents(2) yields e0 to e4
    // and no insert_id repeats within a test. The padding adds that many bytes to the body, for
    // tests about request size.
    void AddEvents(int count, std::size_t padding = 0) {
        for (int i = 0; i < count; ++i) {
            const std::string name = "e" + std::to_string(next_++);
            OutboxEvent event;
            event.service = "amplitude";
            event.insertId = "insert-" + name;
            event.eventType = name;
            event.body = nlohmann::json{{"event_type", name},
                                        {"insert_id", event.insertId},
                                        {"pad", std::string(padding, 'p')}}
                             .dump();
            // A failed assertion here returns from this helper alone; the calling test runs on
            // with fewer events and fails at its own checks.
            ASSERT_TRUE(outbox_->Append(event));
        }
    }

    // Builds a new protocol and transport for each call, so the outbox is all that carries over
    // between two rounds of one test. Tests that need a deadline or another protocol call
    // RunUploadRound themselves.
    RoundReport Run(const std::string& url,
                    std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
        AmplitudeProtocol protocol(url, kKey);
        CurlTransport transport;
        RoundOptions options;
        options.requestTimeout = timeout;
        return RunUploadRound(*outbox_, protocol, transport, options);
    }

    // Lists event types, which AddEvents makes equal to the names, in the order the outbox returns
    // them; an ElementsAre on the result therefore checks order as well as survival.
    std::vector<std::string> Waiting() {
        std::vector<std::string> names;
        for (const OutboxEvent& event : outbox_->All()) {
            names.push_back(event.eventType);
        }
        return names;
    }

    // Declared before the outbox, so it is destroyed after it and the directory outlives the open
    // database.
    engine::testing::TempDir dir_;
    std::unique_ptr<Outbox> outbox_;
    int next_ = 0;
};

// The insert_ids of each request's events, request by request.
std::vector<std::vector<std::string>> SentIds(const LoopbackServer& server) {
    std::vector<std::vector<std::string>> requests;
    for (const auto& request : server.Requests()) {
        const auto body = nlohmann::json::parse(request.body);
        std::vector<std::string> ids;
        for (const auto& event : body.at("events")) {
            ids.push_back(event.at("insert_id").get<std::string>());
        }
        requests.push_back(ids);
    }
    return requests;
}

// The range is half open: Ids(0, 3) gives insert-e0, insert-e1 and insert-e2.
std::vector<std::string> Ids(int from, int to) {
    std::vector<std::string> ids;
    for (int i = from; i < to; ++i) {
        ids.push_back("insert-e" + std::to_string(i));
    }
    return ids;
}

TEST_F(UploadRoundTest, AcceptedBatchesOfAtMostAHundredAreDeletedInOrder) {
    LoopbackServer server;
    AddEvents(250);
    const RoundReport report = Run(server.Url());
    EXPECT_EQ(report.outcome, RoundOutcome::Emptied);
    EXPECT_EQ(report.delivered, 250u);
    // 250 events make requests of 100, 100 and 50, so a single round goes on until the outbox is
    // empty instead of stopping after one batch.
    EXPECT_THAT(SentIds(server), ElementsAre(Ids(0, 100), Ids(100, 200), Ids(200, 250)));
    EXPECT_TRUE(Waiting().empty());
    const auto requests = server.Requests();
    ASSERT_FALSE(requests.empty());
    const auto body = nlohmann::json::parse(requests[0].body);
    EXPECT_EQ(body.at("api_key"), kKey);
    EXPECT_EQ(requests[0].Header("Content-Type"), "application/json");
}

TEST_F(UploadRoundTest, RequestsStayUnderOneMegabyte) {
    LoopbackServer server;
    AddEvents(10, 300'000);
    EXPECT_EQ(Run(server.Url()).delivered, 10u);
    for (const auto& request : server.Requests()) {
        EXPECT_LT(request.body.size(), 1024u * 1024u);
    }
    // Three events of 300,000 padding bytes come to about 900,000, under the limit of 1,048,576,
    // while a fourth would pass it. Ten events therefore travel as 3, 3, 3 and 1, well before the
    // limit of a hundred events matters.
    EXPECT_THAT(SentIds(server), ElementsAre(Ids(0, 3), Ids(3, 6), Ids(6, 9), Ids(9, 10)));
}

TEST_F(UploadRoundTest, BadRequestDropsOnlyTheNamedEventsAndSendsTheRestAgain) {
    LoopbackServer server;
    // Positions count within the request. The two lists name 1, 3, 3 and 99: the repeated 3 must
    // drop its event once, and 99 lies outside the five events sent and must be ignored, which
    // leaves two drops. One answer is queued, so the second request, with the three remaining
    // events, gets the server's default and is accepted.
    server.Queue({{400, R"({"code":400,"error":"Invalid field values on some events",)"
                        R"("events_with_invalid_fields":{"time":[1,3]},)"
                        R"("events_with_missing_fields":{"event_type":[3,99]}})"}});
    AddEvents(5);
    engine::LogCapture log;
    const RoundReport report = Run(server.Url());
    EXPECT_EQ(report.outcome, RoundOutcome::Emptied);
    EXPECT_EQ(report.dropped, 2u);
    EXPECT_EQ(report.delivered, 3u);
    EXPECT_THAT(SentIds(server),
                ElementsAre(Ids(0, 5), ElementsAre("insert-e0", "insert-e2", "insert-e4")));
    const auto errors = log.Lines(engine::LogLevel::Error);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_THAT(errors[0], HasSubstr("'e1' (insert_id insert-e1)"));
    EXPECT_THAT(errors[1], HasSubstr("'e3' (insert_id insert-e3)"));
}

TEST_F(UploadRoundTest, BadRequestNamingNoEventKeepsThemAndNeverLogsTheKey) {
    LoopbackServer server;
    // The server echoes the key back in its error text, so the round has to remove it from the
    // answer before logging. The last check wants the rest of the message intact, with a marker in
    // place of the key.
    server.Queue({{400, std::string(R"({"code":400,"error":"Invalid API key: )") + kKey + "\"}"}});
    AddEvents(3);
    engine::LogCapture log;
    const RoundReport report = Run(server.Url());
    EXPECT_EQ(report.outcome, RoundOutcome::Failed);
    // Asserted, not just expected, because the next line indexes the first waiting event.
    ASSERT_THAT(Waiting(), ElementsAre("e0", "e1", "e2"));
    // A failed round keeps the event but counts the attempt on it.
    EXPECT_EQ(outbox_->All()[0].attempts, 1);
    for (const auto& entry : log.Entries()) {
        EXPECT_THAT(entry.line, ::testing::Not(HasSubstr(kKey)));
    }
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Invalid API key: <redacted>"));
}

TEST_F(UploadRoundTest, AKeyStraddlingTheLogCutLeavesNoPartOfItInTheLog) {
    LoopbackServer server;
    // The key starts at character 295, so the cut falls inside it or its replacement. Cutting
    // first would leave a fragment such as "secre" that no longer matches the whole key; the
    // expected "<re" shows that the key is replaced first and the marker is what gets cut.
    const std::string echo = std::string(295, 'x') + kKey + std::string(100, 'y');
    server.Queue({{400, echo}, {401, echo}});
    AddEvents(1);
    engine::LogCapture log;
    // Neither answer names an event, so the single event survives the first round and is sent
    // again in the second. One run covers the 400 path and the other the 401 path, with one error
    // line from each.
    Run(server.Url());
    Run(server.Url());
    const auto errors = log.Lines(engine::LogLevel::Error);
    ASSERT_EQ(errors.size(), 2u);
    for (const std::string& line : errors) {
        EXPECT_THAT(line, ::testing::Not(HasSubstr(std::string(kKey).substr(0, 5))));
        EXPECT_THAT(line, HasSubstr(std::string(295, 'x') + "<re"));
    }
}

TEST_F(UploadRoundTest, ADeeplyNestedBadRequestAnswerNamesNoEvent) {
    LoopbackServer server;
    // The field holds arrays nested 50,000 deep in place of an object with lists of positions.
    // Reading it must neither exhaust the stack nor select an event, so the round fails and both
    // events stay.
    server.Queue({{400, R"({"events_with_invalid_fields":)" + std::string(50'000, '[') +
                            std::string(50'000, ']') + "}"}});
    AddEvents(2);
    engine::LogCapture log;
    EXPECT_EQ(Run(server.Url()).outcome, RoundOutcome::Failed);
    EXPECT_THAT(Waiting(), ElementsAre("e0", "e1"));
}

// An answer body of exactly the bound is read; one byte more fails the exchange.
TEST_F(UploadRoundTest, AnAnswerPastOneMebibyteFailsAndKeepsTheEvents) {
    // All three sizes come with status 200, so length alone decides. Past the bound the events
    // count as not delivered even though the server accepted them.
    for (const std::size_t size : {kMaxAnswerBytes, kMaxAnswerBytes + 1, 8 * kMaxAnswerBytes}) {
        SCOPED_TRACE(size);
        LoopbackServer server;
        server.SetFallback({200, std::string(size, ' ')});
        AddEvents(1);
        const RoundReport report = Run(server.Url());
        if (size == kMaxAnswerBytes) {
            EXPECT_EQ(report.outcome, RoundOutcome::Emptied);
            EXPECT_TRUE(Waiting().empty());
        } else {
            EXPECT_EQ(report.outcome, RoundOutcome::Failed);
            EXPECT_THAT(report.lastAnswer, HasSubstr("longer than 1048576 bytes"));
            ASSERT_EQ(Waiting().size(), 1u);
            EXPECT_EQ(outbox_->All()[0].attempts, 1);
            // The outbox is shared by all passes of the loop. Removing the kept event lets the
            // next pass start empty, so its count of one event and one attempt holds.
            outbox_->Remove({outbox_->All()[0].sequence});
        }
    }
}

TEST_F(UploadRoundTest, TooLargeSplitsTheBatchAndDropsASingleEventStillTooLarge) {
    LoopbackServer server;
    // Refuses any request of more than two events, and any holding the event e3.
    std::vector<std::string> accepted;
    // The names are recorded before the reply is returned, so they are in the list by the time the
    // client sees the answer and Run can finish.
    server.SetDecide([&accepted](const testing::Received& request) {
        const auto events = nlohmann::json::parse(request.body).at("events");
        bool refused = events.size() > 2;
        for (const auto& event : events) {
            refused = refused || event.at("event_type") == "e3";
        }
        if (refused) {
            return Reply{413, "{}"};
        }
        for (const auto& event : events) {
            accepted.push_back(event.at("event_type"));
        }
        return Reply{};
    });
    AddEvents(8);
    engine::LogCapture log;
    const RoundReport report = Run(server.Url());
    EXPECT_EQ(report.outcome, RoundOutcome::Emptied);
    EXPECT_EQ(report.delivered, 7u);
    EXPECT_EQ(report.dropped, 1u);
    // Eight events are refused together, so the batch must shrink until a request holds at most
    // two and e3 stands apart from its neighbours. Since e3 is refused even alone, it is the one
    // event dropped, and the others still arrive once and in order.
    EXPECT_THAT(accepted, ElementsAre("e0", "e1", "e2", "e4", "e5", "e6", "e7"));
    EXPECT_TRUE(Waiting().empty());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "'e3' (insert_id insert-e3)"));
}

// One answer of the retry table: what the round reports, and the wait it leads to.
struct AnswerCase {
    const char* name;
    std::optional<Reply> reply;  // none: the server never answers
    RoundOutcome outcome;
    std::chrono::milliseconds shortestWait;
    std::chrono::milliseconds longestWait;
};

class RetryAnswerTest : public UploadRoundTest, public ::testing::WithParamInterface<AnswerCase> {};

// The fallback gives the same answer to any number of requests, so seeing exactly one proves that
// the round stops at the first failure and leaves retrying to the caller's wait.
TEST_P(RetryAnswerTest, KeepsTheEventsAndWaitsAsTheTableSays) {
    const AnswerCase& answer = GetParam();
    AddEvents(3);
    RoundReport report;
    if (answer.reply) {
        LoopbackServer server;
        server.SetFallback(*answer.reply);
        report = Run(server.Url());
        EXPECT_EQ(SentIds(server), (std::vector<std::vector<std::string>>{Ids(0, 3)}));
    } else {
        testing::SilentServer server;
        // A short timeout, because this server never answers and the default would hold the test
        // for five seconds.
        report = Run(server.Url(), std::chrono::milliseconds(200));
        EXPECT_THAT(report.lastAnswer, HasSubstr("no answer"));
    }
    EXPECT_EQ(report.outcome, answer.outcome);
    ASSERT_THAT(Waiting(), ElementsAre("e0", "e1", "e2"));
    // Looks at the last event of the batch: the attempt is counted for all events in the failed
    // request, not just the first.
    EXPECT_EQ(outbox_->All()[2].attempts, 1);
    // Uses the default random jitter, hence a range of 500 to 1,500 ms around the first entry of
    // 1,000. The rate-limited wait is a fixed 30,000 ms, so its two bounds are equal.
    RetrySchedule schedule;
    const auto wait = WaitAfter(report.outcome, schedule);
    EXPECT_GE(wait, answer.shortestWait);
    EXPECT_LE(wait, answer.longestWait);
}

using std::chrono::milliseconds;
INSTANTIATE_TEST_SUITE_P(
    Answers, RetryAnswerTest,
    ::testing::Values(AnswerCase{"RateLimited", Reply{429, "{}"}, RoundOutcome::RateLimited,
                                 milliseconds(30'000), milliseconds(30'000)},
                      AnswerCase{"ServerError", Reply{503, "busy"}, RoundOutcome::Failed,
                                 milliseconds(500), milliseconds(1500)},
                      AnswerCase{"InternalError", Reply{500, ""}, RoundOutcome::Failed,
                                 milliseconds(500), milliseconds(1500)},
                      AnswerCase{"TimedOut", std::nullopt, RoundOutcome::Failed, milliseconds(500),
                                 milliseconds(1500)}),
    [](const auto& info) { return std::string(info.param.name); });

// One answer whose bookkeeping the outbox cannot do while another connection holds its write
// lock: the round ends at once as failed, so the same event is not sent again and again.
struct UnrecordedCase {
    const char* name;
    Reply reply;
    std::size_t padding;
    // How many requests the server must have seen when the round ends; 0 where the event is turned
    // down before it is sent.
    std::size_t requests;
};

class UnrecordedAnswerTest : public UploadRoundTest,
                             public ::testing::WithParamInterface<UnrecordedCase> {};

TEST_P(UnrecordedAnswerTest, EndsTheRoundAsFailedAndKeepsTheEvent) {
    const UnrecordedCase& answer = GetParam();
    AddEvents(1, answer.padding);
    // In the file before the write lock is taken from it.
    ASSERT_THAT(Waiting(), ElementsAre("e0"));
    LoopbackServer server;
    server.SetFallback(answer.reply);
    engine::sqlite::Database other(outbox_->FilePath(), engine::sqlite::Database::Mode::ReadWrite);
    // Held in an optional so that the lock can be released in mid-test, while the connection stays
    // open.
    std::optional<engine::sqlite::Transaction> writing;
    writing.emplace(other, "holding the write lock");
    AmplitudeProtocol protocol(server.Url(), kKey);
    CurlTransport transport;
    RoundOptions options;
    // Bounds the test: a round that kept sending the same event would run into this deadline
    // instead of looping without end.
    options.deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    engine::LogCapture log;
    const RoundReport report = RunUploadRound(*outbox_, protocol, transport, options);
    EXPECT_EQ(report.outcome, RoundOutcome::Failed);
    EXPECT_EQ(server.Requests().size(), answer.requests);
    EXPECT_EQ(report.dropped, 0u);
    EXPECT_THAT(report.lastAnswer, HasSubstr("but the outbox failed at"));
    // A drop may be logged only once the event is really gone; here the removal failed, so neither
    // the log nor the count may claim one.
    EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "Upload: dropped"));
    // The contention has to end before the outbox is read again, to show that the event outlived
    // the failed bookkeeping.
    writing.reset();
    EXPECT_THAT(Waiting(), ElementsAre("e0"));
    RetrySchedule schedule([] { return 1.0; });
    EXPECT_EQ(WaitAfter(report.outcome, schedule), std::chrono::seconds(1));
}

// Each case needs the event removed from the outbox, by a different route: delivered, named
// invalid, too large on its own, or with 1,048,576 bytes of padding already over the request limit
// and so never sent.
INSTANTIATE_TEST_SUITE_P(
    Answers, UnrecordedAnswerTest,
    ::testing::Values(UnrecordedCase{"Accepted", Reply{200, "{}"}, 0, 1},
                      UnrecordedCase{"NamedInvalid",
                                     Reply{400, R"({"events_with_invalid_fields":{"a":[0]}})"}, 0,
                                     1},
                      UnrecordedCase{"TooLargeAlone", Reply{413, "{}"}, 0, 1},
                      UnrecordedCase{"LargerThanARequest", Reply{}, 1024 * 1024, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A delivery ends a run of failures: after three failures and a round that emptied the
// outbox, the next failure waits the shortest time again.
TEST(UploadWaitTest, ADeliveryStartsTheBackOffAgain) {
    RetrySchedule schedule([] { return 1.0; });
    // Rate limiting neither advances nor resets the table: after 1,000 and 8,000 the next failure
    // gets 32,000, the third entry. Running out of time waits nothing and does not reset either,
    // so the last failure gets 8,000, the second entry, and not 1,000.
    const struct {
        RoundOutcome outcome;
        milliseconds wait;
    } rounds[] = {
        {RoundOutcome::Failed, milliseconds(1'000)},
        {RoundOutcome::Failed, milliseconds(8'000)},
        {RoundOutcome::RateLimited, milliseconds(30'000)},
        {RoundOutcome::Failed, milliseconds(32'000)},
        {RoundOutcome::Emptied, milliseconds(0)},
        {RoundOutcome::Failed, milliseconds(1'000)},
        {RoundOutcome::OutOfTime, milliseconds(0)},
        {RoundOutcome::Failed, milliseconds(8'000)},
    };
    for (std::size_t round = 0; round < std::size(rounds); ++round) {
        EXPECT_EQ(WaitAfter(rounds[round].outcome, schedule), rounds[round].wait)
            << "round " << round;
    }
}

// The worker waits out the back-off after a failure, however many events wait: against a
// server that always answers 503, one request and then nothing until the first retry (1 s).
TEST_F(UploadRoundTest, TheWorkerWaitsOutTheBackOffAfterAFailure) {
    LoopbackServer server;
    server.SetFallback({503, "busy"});
    AddEvents(3);
    UploadOptions options;
    // With a threshold of one, a single noted append is enough to start a round without an
    // explicit request.
    options.batchThreshold = 1;
    UploadWorker worker(*outbox_, std::make_unique<AmplitudeProtocol>(server.Url(), kKey),
                        std::make_unique<CurlTransport>(), options, false, [] { return 1.0; });
    worker.NoteAppended();
    ASSERT_TRUE(server.WaitForRequests(1));
    // More appends and an explicit request must not cut the back-off short either.
    AddEvents(2);
    worker.NoteAppended();
    worker.RequestUpload();
    // The window of 400 ms lies well inside the back-off of 1,000 x 1.0 ms, so a second request
    // within it can only come from a wait that was cut short.
    EXPECT_FALSE(server.WaitForRequests(2, std::chrono::milliseconds(400)))
        << server.Requests().size() << " requests within 400 ms of a 503";
    worker.Stop();
    // The three events of the failed request plus the two appended during the wait.
    EXPECT_EQ(Waiting().size(), 5u);
}

TEST_F(UploadRoundTest, NoNetworkFailsWithoutLosingAnything) {
    AddEvents(2);
    const RoundReport report = Run(testing::RefusingUrl());
    EXPECT_EQ(report.outcome, RoundOutcome::Failed);
    // A refused connection is reported in the same words as a timeout, since neither brings an
    // HTTP status.
    EXPECT_THAT(report.lastAnswer, HasSubstr("no answer"));
    EXPECT_THAT(Waiting(), ElementsAre("e0", "e1"));
}

TEST_F(UploadRoundTest, ADeadlineThatHasPassedSendsNothing) {
    LoopbackServer server;
    AddEvents(2);
    AmplitudeProtocol protocol(server.Url(), kKey);
    CurlTransport transport;
    RoundOptions options;
    // Already reached when the round begins, so the check must come before the first request. The
    // outcome is OutOfTime and not Failed, which keeps the back-off table where it was.
    options.deadline = std::chrono::steady_clock::now();
    EXPECT_EQ(RunUploadRound(*outbox_, protocol, transport, options).outcome,
              RoundOutcome::OutOfTime);
    EXPECT_TRUE(server.Requests().empty());
}

// The three queued answers meet one event each: first is dropped by name, second is delivered, and
// third stays with one attempt and ends the round as failed. A failure on one event thus does not
// undo what the round did before it.
TEST_F(UploadRoundTest, AttributionEventsGoOnePerRequestWithTheDevKeyHeader) {
    LoopbackServer server;
    for (const char* name : {"first", "second", "third"}) {
        OutboxEvent event;
        event.service = "appsflyer";
        event.insertId = name;
        event.eventType = name;
        event.body = std::string(R"({"eventName":")") + name + "\"}";
        outbox_->Append(event);
    }
    // A 400 that names the event drops it; one that names none keeps it, as for analytics.
    server.Queue({{400, R"({"events_with_invalid_fields":{"eventName":[0]}})"},
                  {200, "ok"},
                  {400, "Bad Request"}});
    // The base path ends in a slash, and the expected request path shows that joining it with the
    // rest does not double the slash.
    AppsFlyerProtocol protocol(server.Url("/base/"), "id123", "dev-key");
    CurlTransport transport;
    engine::LogCapture log;
    const RoundReport report = RunUploadRound(*outbox_, protocol, transport, {});
    EXPECT_EQ(report.outcome, RoundOutcome::Failed);
    EXPECT_EQ(report.dropped, 1u);
    EXPECT_EQ(report.delivered, 1u);
    ASSERT_THAT(Waiting(), ElementsAre("third"));
    EXPECT_EQ(outbox_->All()[0].attempts, 1);
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[1].path, "/base/inappevent/id123");
    EXPECT_EQ(requests[1].Header("authentication"), "dev-key");
    // The stored body is sent unchanged, with no "events" array around it, so position 0 in an
    // answer is the one event of the request.
    EXPECT_EQ(requests[1].body, R"({"eventName":"second"})");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "'first'"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "without naming invalid events"));
}

}  // namespace
}  // namespace sdk
