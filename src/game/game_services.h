#pragma once

#include "sdk/advertising.h"
#include "sdk/services.h"

namespace bimbop {

/// The outside services the game flow uses: the analytics module's clients and the
/// advertising SDK. The referenced clients must outlive every component made with them.
struct GameServices {
    sdk::Services analytics;
    sdk::AdvertisingSdk& advertising;
};

}  // namespace bimbop
