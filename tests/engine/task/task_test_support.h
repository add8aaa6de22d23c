#pragma once

#include <gtest/gtest.h>

#include "engine/core/main_thread.h"

namespace engine {

/// Starts and ends every task test with an empty main thread queue, so that no
/// continuation leaks from one test into the next.
class TaskTest : public ::testing::Test {
  protected:
    void SetUp() override { DrainUntilIdle(); }
    void TearDown() override { DrainUntilIdle(); }

    static void Drain() { MainThreadQueue::Instance().Drain(); }
    static std::size_t Pending() { return MainThreadQueue::Instance().Pending(); }

  private:
    static void DrainUntilIdle() {
        while (Pending() > 0) {
            Drain();
        }
    }
};

/// Sets a flag when destroyed: shows whether a coroutine frame was torn down.
struct DestructionProbe {
    bool* destroyed;
    ~DestructionProbe() { *destroyed = true; }
};

}  // namespace engine
