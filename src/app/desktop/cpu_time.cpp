/*
 * Reads CPU time from the POSIX clocks for the calling thread and for the process, joining whole
 * seconds and nanoseconds into one double.
 */
#include "app/desktop/cpu_time.h"

#include <ctime>

namespace app::desktop {

namespace {

double Seconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace

double ThreadCpuSeconds() {
    return Seconds(CLOCK_THREAD_CPUTIME_ID);
}

double ProcessCpuSeconds() {
    return Seconds(CLOCK_PROCESS_CPUTIME_ID);
}

}  // namespace app::desktop
