// The world's hook-up to its stored settings lives with the store, so that the core folder
// needs nothing from it.
#include <stdexcept>

#include "bimbop/engine/core/world.h"
#include "bimbop/engine/store/stored_settings.h"

namespace engine {

void World::SetStore(StoredSettings* store) {
    if (store_ != nullptr) {
        RemoveListener(store_);
    }
    store_ = store;
    if (store_ != nullptr) {
        AddListener(store_);
    }
}

StoredSettings& World::Store() const {
    if (store_ == nullptr) {
        throw std::logic_error("the world has no stored settings");
    }
    return *store_;
}

}  // namespace engine
