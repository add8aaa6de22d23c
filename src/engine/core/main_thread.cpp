/*
 * Hands work from any thread to the frame loop through a mutex-guarded list: posting appends, and
 * draining swaps the list out and runs it unlocked, so actions may post again.
 */
#include "engine/core/main_thread.h"

#include "engine/core/runtime_instance.h"

namespace engine {

MainThreadQueue& MainThreadQueue::Instance() {
    return *Current();
}

std::shared_ptr<MainThreadQueue> MainThreadQueue::Current() {
    return RuntimeInstance<MainThreadQueue>::Current();
}

void MainThreadQueue::Post(std::function<void()> action) {
    std::unique_lock lock(mutex_);
    if (closed_) {
        lock.unlock();
        // Destroyed outside the lock: it may own work whose destruction posts again.
        action = nullptr;
        return;
    }
    pending_.push_back(std::move(action));
}

void MainThreadQueue::Close() {
    // Declared before the lock, so the dropped actions are destroyed after the mutex is released
    // and their destructors may post.
    std::vector<std::function<void()>> dropped;
    std::lock_guard lock(mutex_);
    closed_ = true;
    dropped.swap(pending_);
}

void MainThreadQueue::Drain() {
    std::vector<std::function<void()>> running;
    {
        std::lock_guard lock(mutex_);
        running.swap(pending_);
    }
    for (auto& action : running) {
        action();
    }
}

std::size_t MainThreadQueue::Pending() const {
    std::lock_guard lock(mutex_);
    return pending_.size();
}

}  // namespace engine
