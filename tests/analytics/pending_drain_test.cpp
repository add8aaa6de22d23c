/*
 * Checks that events queued by an earlier run are handed over without loss and, when a kill makes
 * a repeat unavoidable, under the same insert id. StoreQueue must write the directory before a
 * Launch opens it; the Launch then drains one event a frame in these tests. Leaving a Launch's
 * scope without a pause or quit plays the kill, and a second Launch over the same directory shows
 * what had been saved.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "module_fixture.h"

namespace vantrel::analytics::testing {
namespace {

using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::SizeIs;

class PendingDrainTest : public InstallTest {
  protected:
    // An earlier run's queue: "E0".."E<count-1>", the one at `appsFlyerAt` (if any) for the
    // attribution service; the wait for conversion data has timed out.
    void StoreQueue(int count, int appsFlyerAt = -1) {
        // With the wait already over, draining starts in the first frames, which the frame counts
        // in the tests rely on.
        StoreConversionRecord(dataDir.Path(), true, "[]", "[]");
        // Opened after the record above has been flushed, so this store reads it in before the
        // queue is added.
        auto store = engine::StoredSettings::Open(dataDir.Path());
        TrackEventCacheDataQueue queue;
        for (int i = 0; i < count; ++i) {
            queue.Enqueue(
                "E" + std::to_string(i), nullptr, nullptr,
                i == appsFlyerAt ? ETrackingEndpoint::APPSFLYER : ETrackingEndpoint::AMPLITUDE);
        }
        queue.Save(*store);
    }

    // The insert ids the product-analytics client was handed, in order.
    static std::vector<std::string> HandedInsertIds(const Launch& launch) {
        std::vector<std::string> ids;
        for (const sdk::RecordedCall& call : launch.services.amplitude.Log().CallsOf("logEvent")) {
            EXPECT_THAT(call.arguments, SizeIs(3)) << "a queued event goes with its insert id";
            // EXPECT does not stop the test, so this guard keeps the read of arguments[2] within
            // bounds.
            if (call.arguments.size() == 3) {
                ids.push_back(std::get<std::string>(call.arguments[2]));
            }
        }
        return ids;
    }
};

TEST_F(PendingDrainTest, AnEventKeepsItsInsertIdWhenHandedOverAgainAfterAKill) {
    StoreQueue(40);
    std::vector<std::string> firstIds;
    {
        Launch launch(dataDir.Path());
        launch.Initialize();
        launch.RunFrames(3);
        firstIds = HandedInsertIds(launch);
        ASSERT_THAT(firstIds, SizeIs(3));
        // The launch ends here without pause or quit, as in a kill.
    }
    Launch again(dataDir.Path());
    EXPECT_THAT(again.StoredPendingEvents(), SizeIs(::testing::Ge(40u)))
        << "drained events are saved now and then, not after each";
    again.Initialize();
    again.RunFrames(3);
    // The kill came before a save, so E0 to E2 are still stored and go out a second time with
    // their old ids.
    EXPECT_THAT(HandedInsertIds(again), ElementsAreArray(firstIds));
    EXPECT_THAT(again.log.Lines(engine::LogLevel::Error), IsEmpty());
}

TEST_F(PendingDrainTest, APauseSavesWhatWasDrainedAndTheQueueEndsEmpty) {
    StoreQueue(40);
    Launch launch(dataDir.Path());
    launch.Initialize();
    const std::size_t pending = launch.Module().PendingEventCount();
    launch.RunFrames(3);
    launch.World().NotifyPause(true);
    const std::vector<std::string> stored = launch.StoredPendingEvents();
    // Three events were drained and the pause added one of its own: with 42 pending, 42 - 3 + 1 =
    // 40 would be stored.
    ASSERT_THAT(stored, SizeIs(pending - 3 + 1));
    EXPECT_EQ(stored.front(), "E3");
    EXPECT_EQ(stored.back(), "LAUNCH_SESSION_COMPLETED");
    launch.World().NotifyPause(false);
    launch.RunFrames(100);
    EXPECT_EQ(launch.Module().PendingEventCount(), 0u);
    EXPECT_THAT(launch.StoredPendingEvents(), IsEmpty());
    const std::vector<std::string> ids = HandedInsertIds(launch);
    // A set drops duplicates, so equal sizes mean that no insert id was handed over twice.
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), ids.size());
}

TEST_F(PendingDrainTest, AnAttributionEventIsSavedAsDrainedAtOnce) {
    StoreQueue(40, 2);
    Launch launch(dataDir.Path());
    launch.Initialize();
    const std::size_t pending = launch.Module().PendingEventCount();
    launch.RunFrames(3);
    // E2, the attribution event, goes out in the third frame, and the save it triggers also covers
    // E0 and E1 before it.
    EXPECT_THAT(launch.StoredPendingEvents(), SizeIs(pending - 3))
        << "its service gives no insert id, so a second hand-over would be a second event";
}

TEST_F(PendingDrainTest, EventsOfAnEarlierVersionGetInsertIdsSavedBeforeTheyAreSent) {
    StoreQueue(5);
    {
        auto store = engine::StoredSettings::Open(dataDir.Path());
        // Removes the ids but leaves the events, which are stored under a key of their own.
        store->DeleteKey(TrackEventCacheDataQueue::INSERT_IDS_KEY);
        store->Flush();
    }
    std::vector<std::string> firstIds;
    {
        Launch launch(dataDir.Path());
        launch.Initialize();
        launch.RunFrames(2);
        firstIds = HandedInsertIds(launch);
    }
    Launch again(dataDir.Path());
    again.Initialize();
    again.RunFrames(2);
    // Ids made up anew at each launch would differ here, so the first launch must have stored
    // those it assigned.
    EXPECT_THAT(HandedInsertIds(again), ElementsAreArray(firstIds));
}

}  // namespace
}  // namespace vantrel::analytics::testing
