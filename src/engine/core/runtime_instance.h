#pragma once

#include <memory>
#include <mutex>

namespace engine {

/// The instance of T that the running EngineRuntime owns, so that each launch starts with a
/// fresh one; while no runtime runs, a stand-in made on first use (and dropped when a runtime
/// starts). Installing happens on the main thread; reading is safe from any thread.
template <typename T>
class RuntimeInstance {
  public:
    /// The current instance, made now when none is installed.
    static std::shared_ptr<T> Current() {
        std::lock_guard lock(Mutex());
        if (!Slot()) {
            Slot() = std::make_shared<T>();
        }
        return Slot();
    }

    /// Makes `next` current (null: a stand-in on next use) and returns the one it replaces.
    static std::shared_ptr<T> Install(std::shared_ptr<T> next) {
        std::lock_guard lock(Mutex());
        Slot().swap(next);
        return next;
    }

  private:
    static std::mutex& Mutex() {
        static std::mutex mutex;
        return mutex;
    }
    static std::shared_ptr<T>& Slot() {
        static std::shared_ptr<T> slot;
        return slot;
    }
};

}  // namespace engine
