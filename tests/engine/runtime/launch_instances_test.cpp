#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "bimbop/engine/runtime/engine_runtime.h"
#include "bimbop/engine/task/task.h"
#include "bimbop/engine/task/task_source.h"
#include "bimbop/engine/time/clock.h"
#include "engine/core/main_thread.h"
#include "engine/core/operations.h"
#include "engine/scene/component_registry.h"

namespace engine {
namespace {

class Marker : public Component {
    ENGINE_COMPONENT("LaunchTestMarker")
  public:
    void Mark() {}
};

// What one launch registers and posts is gone for the next: a restart is a new start.
TEST(LaunchInstancesTest, EachRuntimeStartsWithFreshRegistriesAndQueue) {
    ManualClock clock;
    std::weak_ptr<MainThreadQueue> firstQueue;
    bool ranLate = false;
    {
        EngineRuntime first(clock);
        ComponentRegistry::Instance().Register<Marker>();
        OperationRegistry::Instance().Register("Mark", &Marker::Mark);
        ASSERT_NE(ComponentRegistry::Instance().Find("LaunchTestMarker"), nullptr);
        MainThreadQueue::Instance().Post([&] { ranLate = true; });
        firstQueue = MainThreadQueue::Current();
    }
    EngineRuntime second(clock);
    EXPECT_EQ(ComponentRegistry::Instance().Find("LaunchTestMarker"), nullptr);
    EXPECT_EQ(OperationRegistry::Instance().Find("LaunchTestMarker", "Mark"), nullptr);
    EXPECT_NE(ComponentRegistry::Instance().Find("EventSystem"), nullptr)
        << "the engine's own types come with every runtime";
    EXPECT_EQ(MainThreadQueue::Instance().Pending(), 0u);
    EXPECT_TRUE(firstQueue.expired());
    MainThreadQueue::Instance().Drain();
    EXPECT_FALSE(ranLate);
}

// A thread that took the queue while the runtime ran and posts after it is gone: the action
// is dropped (and destroyed) in the posting thread, never run, never written to freed memory.
TEST(LaunchInstancesTest, APostFromAThreadAfterTheRuntimeIsGoneIsDropped) {
    ManualClock clock;
    std::shared_ptr<MainThreadQueue> taken;
    auto runtime = std::make_unique<EngineRuntime>(clock);
    taken = MainThreadQueue::Current();
    runtime.reset();

    auto payload = std::make_shared<int>(0);
    std::thread late([queue = std::move(taken), payload] {
        queue->Post([payload] { ++*payload; });
        EXPECT_EQ(queue->Pending(), 0u);
    });
    late.join();
    EXPECT_EQ(payload.use_count(), 1) << "the dropped action was kept";
    MainThreadQueue::Instance().Drain();
    EXPECT_EQ(*payload, 0);
}

// A task made during a launch and ended from another thread after it: its continuation is
// dropped with the launch's queue instead of running in whatever comes next.
TEST(LaunchInstancesTest, ATaskEndedAfterItsRuntimeIsGoneRunsNoContinuation) {
    ManualClock clock;
    auto source = std::make_unique<TaskSource<int>>();
    bool continued = false;
    {
        EngineRuntime launch(clock);
        source->Task().ContinueWith([&](const Task<int>&) { continued = true; });
    }
    EngineRuntime next(clock);
    std::thread finisher([&] { source->SetCompleted(7); });
    finisher.join();
    EXPECT_EQ(MainThreadQueue::Instance().Pending(), 0u);
    MainThreadQueue::Instance().Drain();
    EXPECT_FALSE(continued);
}

}  // namespace
}  // namespace engine
