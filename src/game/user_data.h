#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>

#include "bimbop/engine/json/json_field.h"
#include "vantrel/analytics/user_data.h"

namespace bimbop {

/// The game tracker's record, stored under "Bim_Bop_Puzzle". It adds nothing to events.
class UserData : public vantrel::analytics::AUserData {
  public:
    static constexpr std::string_view STORAGE_KEY = "Bim_Bop_Puzzle";

    /// "[MyCustomUserData] gamesPlayed:<n>".
    std::string ToString() const override;
    void InitializeUserData() override {}
    bool IsValid() const override { return true; }
    void Populate(vantrel::analytics::EventData& /*dictionary*/) const override {}
    std::string ToJson() const override;

    /// Nothing in the game changes it yet.
    std::int32_t gamesPlayed = 0;

    static constexpr auto JsonFields() {
        return std::tuple_cat(BaseJsonFields(),
                              std::tuple{engine::JsonField("gamesPlayed", &UserData::gamesPlayed)});
    }
};

}  // namespace bimbop
