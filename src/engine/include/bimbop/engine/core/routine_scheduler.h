#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bimbop/engine/core/routine.h"

namespace engine {

class Component;
struct FrameTime;

/// Names one started routine for Stop(); 0 is never a running routine.
using RoutineId = std::uint64_t;

/// Runs the routines of every component. Routines resume in start order, once per frame
/// at most. Main thread only.
class RoutineScheduler {
  public:
    /// Reads game time and the frame number from `time`, which must outlive the scheduler.
    explicit RoutineScheduler(const FrameTime& time);
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    /// Runs the routine up to its first wait at once; returns 0 when it already ended.
    RoutineId Start(Component& owner, Routine routine);
    /// Stops one routine; its frame is destroyed (at its next suspension if it is running).
    void Stop(RoutineId id);
    /// Stops every routine of `owner`, as Stop() does.
    void StopAll(const Component& owner);
    /// Resumes every routine whose wait is over.
    void ResumeDue();

    /// Number of routines started and not yet ended or stopped.
    std::size_t Running() const;
    /// Number of `owner`'s routines started and not yet ended or stopped.
    std::size_t RunningOn(const Component& owner) const;

    /// Game time of the current frame, in seconds.
    double Now() const;
    /// Number of the current frame.
    std::int64_t Frame() const;

  private:
    struct Entry;
    void Resume(Entry& entry);
    void Finish(Entry& entry);
    const FrameTime& time_;
    std::vector<std::unique_ptr<Entry>> entries_;
    RoutineId nextId_ = 1;
};

}  // namespace engine
