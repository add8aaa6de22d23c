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
    OpenFileLimit& operator=(const OpenFileLimit&) = delete;

  private:
    rlimit previous_{};
};

}  // namespace engine::testing
