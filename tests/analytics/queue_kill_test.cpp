/*
 * Tests that an event is durable once the call tracking it has returned. Each round starts a child
 * program on the same data directory, kills it after a random delay, collects the ids it reported,
 * and then requires every one of them in the stored queue. Ids add up across rounds, so events
 * from earlier launches must survive later ones too.
 */
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>

#include "analytics/track_event_cache_data_queue.h"
#include "bimbop/engine/log/log.h"
#include "bimbop/engine/store/stored_settings.h"
#include "support/child_process.h"
#include "support/replay_seed.h"
#include "support/temp_dir.h"

namespace vantrel::analytics {
namespace {

// The ids of the tracked test events in the stored queue, read as the next launch reads it.
std::set<std::string> StoredEventIds(const engine::StoredSettings& store, std::size_t& count) {
    // Installed before the load, so a queue found corrupted fails here and is not mistaken for an
    // empty one.
    engine::LogCapture capture;
    TrackEventCacheDataQueue queue = TrackEventCacheDataQueue::Load(store);
    EXPECT_THAT(capture.Lines(engine::LogLevel::Error), ::testing::IsEmpty());
    count = queue.Count();
    std::set<std::string> ids;
    EventData data;
    // Drains only the loaded copy. Nothing is saved, so the store keeps its events for the next
    // round.
    while (queue.Count() > 0) {
        const TrackEventCacheData& record = queue.Dequeue();
        record.ReadEventData(data);
        if (const EventValue* id = data.Find("id")) {
            ids.insert(*id->As<std::string>());
        }
    }
    return ids;
}

TEST(QueueKillTest, EveryReturnedTrackEventSurvivesAKillAtAnyMoment) {
    constexpr int kRounds = 60;
    // Beyond this many pending events the queue is started afresh, keeping each write small.
    constexpr std::size_t kQueueLimit = 400;
    engine::testing::TempDir dir;
    const unsigned seed = testing_support::ReplaySeed();
    SCOPED_TRACE(testing_support::SeedTrace(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayMicroseconds(0, 20000);
    std::set<std::string> returned;
    std::size_t checkedEvents = 0;

    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        {
            // The inner scope ends the child's lifetime before the store is opened on the same
            // directory.
            testing_support::ChildProcess child(BIMBOP_ANALYTICS_QUEUE_KILL_CHILD,
                                                {dir.Path().string(), std::to_string(round)});
            ASSERT_EQ(child.ReadLine(), "ready") << "the tracking program did not come up";
            std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
            child.Kill();
            const int status = child.Wait();
            // If the child had ended by itself, the round would say nothing about a kill.
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
                << "the tracking program ended on its own, status " << status;
            // Lines written before the kill are read only now, until none is left.
            while (const std::optional<std::string> line = child.ReadLine()) {
                returned.insert(*line);
            }
        }
        auto store = engine::StoredSettings::Open(dir.Path());
        std::size_t pending = 0;
        const std::set<std::string> stored = StoredEventIds(*store, pending);
        // Checked in one direction only: the kill may fall after an event was stored but before
        // its id was reported, so extra stored ids are fine.
        for (const std::string& id : returned) {
            ASSERT_TRUE(stored.contains(id)) << "event " << id << " returned but is not stored";
        }
        checkedEvents += returned.size();
        // The stored queue and the expected ids are dropped together; clearing only the queue
        // would make every earlier id look lost.
        if (pending > kQueueLimit) {
            store->DeleteKey(TrackEventCacheDataQueue::EVENTS_TO_TRACK_KEY);
            store->Flush();
            returned.clear();
        }
    }
    EXPECT_GT(checkedEvents, 0u) << "no kill landed after a tracked event, so none was tested";
}

}  // namespace
}  // namespace vantrel::analytics
