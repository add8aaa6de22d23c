/*
 * Turns the record into text: a one-line summary with the game count, or JSON.
 */
#include "game/user_data.h"

#include "bimbop/engine/json/json_record.h"

namespace bimbop {

std::string UserData::ToString() const {
    return "[MyCustomUserData] gamesPlayed:" + std::to_string(gamesPlayed);
}

std::string UserData::ToJson() const {
    return engine::ToJson(*this);
}

}  // namespace bimbop
