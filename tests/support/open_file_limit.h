#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace engine::testing {

/// Lets the process open only `more` further files until destroyed, as when it has run out of
/// descriptors: every open past them fails with "Too many open files".
class OpenFileLimit {
  public:
    explicit OpenFileLimit(int more) {
        getrlimit(RLIMIT_NOFILE, &previous_);
        // The lowest free descriptor is the next one an open gets; the limit is one past the
        // highest it may get.
        const int lowest = ::fcntl(0, F_DUPFD, 0);
        ::close(lowest);
        rlimit capped = previous_;
        capped.rlim_cur = static_cast<rlim_t>(lowest + more);
        setrlimit(RLIMIT_NOFILE, &capped);
    }
    ~OpenFileLimit() { setrlimit(RLIMIT_NOFILE, &previous_); }
    OpenFileLimit(const OpenFileLimit&) = delete;

    /// False in a sanitized build: the sanitizers' own checks of a failure path (a pipe to
    /// probe memory) need descriptors too, and misreport when none is left.
    static constexpr bool Reliable() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_UNDEFINED__)
        return false;
#elif defined(__has_feature)
        return !__has_feature(address_sanitizer) && !__has_feature(undefined_behavior_sanitizer);
#else
        return true;
#endif
    }
    OpenFileLimit& operator=(const OpenFileLimit&) = delete;

  private:
    rlimit previous_{};
};

}  // namespace engine::testing
