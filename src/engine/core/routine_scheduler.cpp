/*
 * Runs routines for components: Start resumes a routine at once up to its first suspension, and
 * ResumeDue later resumes the leaf of each entry whose frame and game time have come. Resume and
 * Finish share the entry's running flag, which puts off the destruction of a coroutine that stops
 * itself. Finished entries stay in the list until ResumeDue erases them after its loop, so a stop
 * from within a routine does not disturb the walk.
 */
#include "bimbop/engine/core/routine_scheduler.h"

#include <algorithm>
#include <exception>

#include "bimbop/engine/core/component.h"
#include "bimbop/engine/core/exception_text.h"
#include "bimbop/engine/core/scene_object.h"
#include "bimbop/engine/log/log.h"
#include "bimbop/engine/time/time.h"

namespace engine {

namespace {
// Frame deltas summed in floating point land a hair before a wait's exact end.
constexpr double kWakeTolerance = 1e-6;
void LogFailure(const Component& owner, const std::exception_ptr& failure) {
    Log::Exception("routine of " + std::string(owner.TypeName()) + " on '" + owner.Object().Path() +
                   "' ended by an exception: " + ExceptionText(failure));
}

}  // namespace

struct RoutineScheduler::Entry {
    RoutineId id;
    Component* owner;
    Routine root;
    RoutineSlot slot;
    bool running = false;
    bool stopRequested = false;
    bool finished = false;
};

RoutineScheduler::RoutineScheduler(const FrameTime& time) : time_(time) {}

RoutineScheduler::~RoutineScheduler() {
    for (auto& entry : entries_) {
        if (!entry->finished) {
            Finish(*entry);
        }
    }
}

RoutineId RoutineScheduler::Start(Component& owner, Routine routine) {
    if (!owner.Object().ActiveInHierarchy()) {
        Log::Error("cannot start a routine of " + std::string(owner.TypeName()) + " on '" +
                   owner.Object().Path() + "': the object is inactive");
        return 0;
    }
    if (routine.Done()) {
        return 0;
    }
    auto entry = std::make_unique<Entry>(Entry{nextId_++, &owner, std::move(routine), {}});
    entry->slot.scheduler = this;
    entry->slot.leaf = entry->root.handle_;
    entry->root.handle_.promise().slot = &entry->slot;
    ++owner.runningRoutines_;
    // The entry lives on the heap, so the slot pointer and this reference survive growth of
    // entries_ when the routine starts others.
    Entry& started = *entry;
    entries_.push_back(std::move(entry));
    Resume(started);
    return started.finished ? 0 : started.id;
}

void RoutineScheduler::Resume(Entry& entry) {
    entry.running = true;
    entry.slot.leaf.resume();
    entry.running = false;
    const Routine::Handle root = entry.root.handle_;
    // An exception thrown in a nested routine is rethrown in the one awaiting it, so one caught on
    // the way up is not logged here.
    if (root.done() && root.promise().exception) {
        LogFailure(*entry.owner, root.promise().exception);
    }
    if (root.done() || entry.stopRequested) {
        Finish(entry);
    }
}

void RoutineScheduler::Finish(Entry& entry) {
    // A coroutine must not be destroyed while it executes, so a routine that stops itself is just
    // marked, and Resume finishes it once it has suspended.
    if (entry.running) {
        entry.stopRequested = true;
        return;
    }
    // Set first, since destroying the frame runs destructors that may call Stop again. Nested
    // routines are held by the frames awaiting them and go with the root.
    entry.finished = true;
    entry.root.Reset();
    --entry.owner->runningRoutines_;
}

void RoutineScheduler::Stop(RoutineId id) {
    for (auto& entry : entries_) {
        if (entry->id == id && !entry->finished) {
            Finish(*entry);
            return;
        }
    }
}

void RoutineScheduler::StopAll(const Component& owner) {
    if (owner.runningRoutines_ == 0) {
        return;
    }
    for (auto& entry : entries_) {
        if (entry->owner == &owner && !entry->finished) {
            Finish(*entry);
        }
    }
}

void RoutineScheduler::ResumeDue() {
    const std::int64_t frame = Frame();
    // Ten steps of 0.1 sum to 0.9999999999999999, which would otherwise miss a one-second wait by
    // a frame.
    const double now = Now() + kWakeTolerance;
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry& entry = *entries_[i];
        if (!entry.finished && frame >= entry.slot.wakeFrame && now >= entry.slot.wakeTime) {
            Resume(entry);
        }
    }
    std::erase_if(entries_, [](const std::unique_ptr<Entry>& entry) { return entry->finished; });
}

std::size_t RoutineScheduler::Running() const {
    return static_cast<std::size_t>(std::count_if(
        entries_.begin(), entries_.end(), [](const auto& entry) { return !entry->finished; }));
}

std::size_t RoutineScheduler::RunningOn(const Component& owner) const {
    return static_cast<std::size_t>(owner.runningRoutines_);
}

double RoutineScheduler::Now() const {
    return time_.time;
}

std::int64_t RoutineScheduler::Frame() const {
    return time_.frameCount;
}

}  // namespace engine
