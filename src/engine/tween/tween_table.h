#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "bimbop/engine/tween/easing.h"
#include "bimbop/engine/tween/tween.h"

namespace engine {

class SceneObject;

/// One value of a tween table: a number, a flag, an ease or loop type, or the name of one.
using TweenValue = std::variant<double, bool, Ease, LoopType, std::string>;

/// The key/value table that starts a table-driven tween. Keys: "x", "y", "z" (numbers),
/// "time" and "delay" (seconds, not negative), "easetype" (an Ease or its name),
/// "looptype" (a LoopType or "none" / "loop" / "pingPong"), "islocal" (a flag).
using TweenTable = std::map<std::string, TweenValue, std::less<>>;

/// A table read into settings, with the library defaults for the keys it leaves out.
struct TableSettings {
    std::optional<float> x;
    std::optional<float> y;
    std::optional<float> z;
    float time = 1;
    float delay = 0;
    Ease ease = Ease::OutExpo;
    LoopType loopType = LoopType::None;
    bool isLocal = false;
};

/// Reads the table for `operation` on `object`. A key of the wrong type or a negative time
/// or delay is an error naming the operation, the object path and the key (nullopt); an
/// unknown key is a warning and is ignored.
std::optional<TableSettings> ReadTweenTable(const TweenTable& table, std::string_view operation,
                                            const SceneObject& object);

}  // namespace engine
