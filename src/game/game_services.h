#pragma once

#include "bimbop/sdk/services.h"
#include "sdk/advertising.h"

namespace bimbop {

/// The outside services the game flow uses: the analytics module's clients and the
/// advertising SDK. The referenced clients must outlive every component made with them.
struct GameServices {
    sdk::Services analytics;
    sdk::AdvertisingSdk& advertising;
};

}  // namespace bimbop
