#include "bimbop/sdk/outbox_upkeep.h"

#include <utility>

namespace sdk {

UpkeepThread::UpkeepThread(std::function<bool()> pass) : pass_(std::move(pass)) {
    thread_ = std::thread([this] { Run(); });
}

UpkeepThread::~UpkeepThread() {
    Stop();
}

void UpkeepThread::Request() {
    if (requested_.exchange(true)) {
        return;
    }
    // Taking the lock orders this with the thread's check of the flag, so that the wake-up
    // cannot fall between its check and its wait.
    { const std::lock_guard lock(mutex_); }
    wake_.notify_one();
}

void UpkeepThread::Stop() {
    if (!thread_.joinable()) {
        return;
    }
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void UpkeepThread::Run() {
    std::unique_lock lock(mutex_);
    bool followUp = false;
    for (;;) {
        const auto asked = [this] { return stopping_ || requested_.load(); };
        if (followUp) {
            wake_.wait_for(lock, kFollowUp, asked);
        } else {
            wake_.wait(lock, asked);
        }
        if (stopping_) {
            return;
        }
        requested_.store(false);
        lock.unlock();
        followUp = pass_();
        lock.lock();
    }
}

}  // namespace sdk
