#pragma once

#include <chrono>
#include <string>

namespace app::desktop {

/// Counts a window's frames and the CPU they cost, for the performance figures that
/// `--frame-stats` prints at exit.
class FrameStats {
  public:
    using Clock = std::chrono::steady_clock;

    /// `started` is when the process began its work (main's first line).
    explicit FrameStats(Clock::time_point started);

    /// Marks the start of the frame loop.
    void LoopStarted();
    /// One frame took `threadCpu` seconds of the main thread, `drawCpu` of them drawing.
    void FrameDone(double threadCpu, double drawCpu);
    /// The first frame reached the screen.
    void FirstPresented();
    /// A one-line summary: time to the first frame (also as a calendar instant, for timing
    /// the start from outside the process), frames, rate and CPU per frame.
    std::string Report() const;

  private:
    Clock::time_point started_;
    Clock::time_point loopStarted_;
    double firstPresentMs_ = -1;
    std::chrono::system_clock::time_point firstPresentAt_;
    double loopProcessCpu_ = 0;
    long long frames_ = 0;
    double threadCpu_ = 0;
    double drawCpu_ = 0;
};

}  // namespace app::desktop
