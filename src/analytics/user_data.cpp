/*
 * Gives user data a readable type name, stores its JSON under its key in the bound world's store,
 * and reports property keys that are already taken.
 */
#include "vantrel/analytics/user_data.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "bimbop/engine/core/world.h"
#include "bimbop/engine/json/json_record.h"
#include "bimbop/engine/store/stored_settings.h"
#include "vantrel/analytics/analytics_debug.h"

namespace vantrel::analytics {

std::string AUserData::ToString() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so std::free must release it. When
    // demangling fails, the mangled name is returned instead.
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(mangled);
}

void AUserData::Save() const {
    if (m_world == nullptr) {
        ANALYTICS_DEBUG_ERROR("Cannot save user data '" + storageKey + "': no world bound");
        return;
    }
    // Sets the value without flushing the store here.
    m_world->Store().SetString(storageKey, ToJson());
}

void AUserData::ReportDuplicateProperty(std::string_view key) const {
    ANALYTICS_DEBUG_ERROR("User data '" + storageKey + "': the key '" + std::string(key) +
                          "' is already in the user properties; its entry stays");
}

std::string EmptyUserData::ToJson() const {
    return engine::ToJson(*this);
}

}  // namespace vantrel::analytics
