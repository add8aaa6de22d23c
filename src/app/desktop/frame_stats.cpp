/*
 * Adds up per-frame costs and turns them into averages on request. Durations come from the steady
 * clock, which system clock adjustments cannot disturb; the system clock serves only for the
 * calendar instant of the first presentation.
 */
#include "app/desktop/frame_stats.h"

#include <cstdio>

#include "app/desktop/cpu_time.h"

namespace app::desktop {

FrameStats::FrameStats(Clock::time_point started) : started_(started), loopStarted_(started) {}

void FrameStats::LoopStarted() {
    loopStarted_ = Clock::now();
    // A baseline, so that CPU time spent on loading stays out of the per-frame figures.
    loopProcessCpu_ = ProcessCpuSeconds();
}

void FrameStats::FrameDone(double threadCpu, double drawCpu) {
    ++frames_;
    threadCpu_ += threadCpu;
    drawCpu_ += drawCpu;
}

void FrameStats::FirstPresented() {
    // Negative means not presented yet; later calls change nothing.
    if (firstPresentMs_ < 0) {
        firstPresentMs_ =
            std::chrono::duration<double, std::milli>(Clock::now() - started_).count();
        firstPresentAt_ = std::chrono::system_clock::now();
    }
}

std::string FrameStats::Report() const {
    const double seconds = std::chrono::duration<double>(Clock::now() - loopStarted_).count();
    // With no frames the averages divide by 1 instead of 0. For 120 frames and 0.6 s of process
    // CPU, the report gives 0.6 * 1000 / 120 = 5 ms per frame.
    const double frames = frames_ > 0 ? static_cast<double>(frames_) : 1.0;
    const double processCpu = ProcessCpuSeconds() - loopProcessCpu_;
    const double presentedAt =
        std::chrono::duration<double>(firstPresentAt_.time_since_epoch()).count();
    char line[480];
    std::snprintf(line, sizeof line,
                  "frame stats: first frame presented %.1f ms after start (at %.3f s since the "
                  "epoch); %lld frames in %.2f s (%.1f per second); CPU per frame %.3f ms for the "
                  "process, %.3f ms on the main thread (%.3f ms drawing); process CPU %.1f %% of "
                  "one core",
                  firstPresentMs_, presentedAt, frames_, seconds,
                  static_cast<double>(frames_) / seconds, processCpu * 1000 / frames,
                  threadCpu_ * 1000 / frames, drawCpu_ * 1000 / frames,
                  seconds > 0 ? processCpu * 100 / seconds : 0.0);
    return line;
}

}  // namespace app::desktop
