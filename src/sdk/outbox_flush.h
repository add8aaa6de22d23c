#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "bimbop/sdk/outbox.h"
#include "bimbop/sdk/services_config.h"
#include "bimbop/sdk/upload_round.h"

namespace sdk {

/// What a flush did for one service.
struct ServiceFlush {
    std::string service;
    /// False when its URL or key is missing or the URL is refused; `reason` says which.
    bool configured = false;
    std::string reason;
    RoundReport report;
    /// Events of the service still waiting afterwards.
    std::size_t left = 0;
};

/// Uploads every waiting event now, each service in turn, within `bound` in all, with the
/// URLs and keys of `config` (keys already merged with the analytics settings file). The
/// caller must hold the data directory's upload lock. Runs on the calling thread.
std::vector<ServiceFlush> FlushOutbox(Outbox& outbox, const ServicesConfig& config,
                                      std::chrono::milliseconds bound);

}  // namespace sdk
