#pragma once

namespace engine {

/// Something outside the scene that hears the application notifications (the store). A
/// world calls its listeners after its components; main thread only.
class ApplicationListener {
  public:
    virtual ~ApplicationListener() = default;
    /// The application goes to the background (true) or comes back (false).
    virtual void OnApplicationPause(bool /*paused*/) {}
    /// The application is about to quit; the last chance to save.
    virtual void OnApplicationQuit() {}
};

}  // namespace engine
