#pragma once

#include <sys/resource.h>

#include <csignal>

namespace engine::testing {

/// Makes every write that would grow a file fail, as on a full disk, until destroyed: the
/// process's file-size limit drops to zero (its signal ignored, so the write just fails).
class FullDisk {
  public:
    FullDisk() : previousHandler_(std::signal(SIGXFSZ, SIG_IGN)) {
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit capped = previous_;
        capped.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &capped);
    }
    ~FullDisk() {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

  private:
    rlimit previous_{};
    void (*previousHandler_)(int);
};

}  // namespace engine::testing
