#pragma once

namespace engine {

/// Something outside the scene that hears the application notifications (the store).
class ApplicationListener {
  public:
    virtual ~ApplicationListener() = default;
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}
};

}  // namespace engine
