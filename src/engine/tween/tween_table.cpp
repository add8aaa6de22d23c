/*
 * Checks a loosely typed tween table and turns it into TableSettings. ReadTweenTable walks the
 * entries, picks the reader method for each key and stops at the first bad one, so a caller gets
 * complete settings or nothing. EntryReader writes a good value into the setting passed to it and
 * otherwise logs the problem through Fail, whose false result travels back to the loop. Settings
 * whose keys are absent keep their defaults.
 */
#include "engine/tween/tween_table.h"

#include <string>

#include "bimbop/engine/core/scene_object.h"
#include "bimbop/engine/log/log.h"

namespace engine {

namespace {

/// Reads one table entry, logging what is wrong with it.
class EntryReader {
  public:
    // Keeps a view and a reference, not copies, so the operation text and the object must outlive
    // the reader; ReadTweenTable uses it within a single call.
    EntryReader(std::string_view operation, const SceneObject& object)
        : operation_(operation), object_(object) {}

    bool Number(const std::string& key, const TweenValue& value, float& out) const {
        // The variant must hold exactly a double: a flag is refused rather than read as 0 or 1.
        if (const double* number = std::get_if<double>(&value)) {
            out = static_cast<float>(*number);
            return true;
        }
        return Fail(key, "must be a number");
    }

    bool Seconds(const std::string& key, const TweenValue& value, float& out) const {
        if (!Number(key, value, out)) {
            return false;
        }
        // By now `out` already holds the negative number, so callers must drop it on false, as
        // ReadTweenTable does by returning nullopt. Zero passes.
        return out >= 0 || Fail(key, "must not be negative");
    }

    bool Flag(const std::string& key, const TweenValue& value, bool& out) const {
        if (const bool* flag = std::get_if<bool>(&value)) {
            out = *flag;
            return true;
        }
        return Fail(key, "must be true or false");
    }

    bool EaseValue(const std::string& key, const TweenValue& value, Ease& out) const {
        if (const Ease* ease = std::get_if<Ease>(&value)) {
            out = *ease;
            return true;
        }
        if (const std::string* name = std::get_if<std::string>(&value)) {
            if (const std::optional<Ease> parsed = ParseEase(*name)) {
                out = *parsed;
                return true;
            }
            return Fail(key, "names no ease: \"" + *name + "\"");
        }
        return Fail(key, "must be an ease or its name");
    }

    bool Loop(const std::string& key, const TweenValue& value, LoopType& out) const {
        if (const LoopType* type = std::get_if<LoopType>(&value)) {
            out = *type;
            return true;
        }
        if (const std::string* name = std::get_if<std::string>(&value)) {
            // ParseLoopType ignores case, so "pingpong" is accepted here as well as "pingPong".
            if (const std::optional<LoopType> parsed = ParseLoopType(*name)) {
                out = *parsed;
                return true;
            }
            return Fail(key, "names no loop type: \"" + *name + "\"");
        }
        return Fail(key, "must be a loop type or its name");
    }

    void Unknown(const std::string& key) const {
        Log::Warning(Where() + ": unknown key \"" + key + "\" ignored");
    }

  private:
    bool Fail(const std::string& key, const std::string& problem) const {
        Log::Error(Where() + ": key \"" + key + "\" " + problem + "; the tween does not run");
        return false;
    }

    std::string Where() const { return std::string(operation_) + " on '" + object_.Path() + "'"; }

    std::string_view operation_;
    const SceneObject& object_;
};

bool ReadAxis(const EntryReader& reader, const std::string& key, const TweenValue& value,
              std::optional<float>& axis) {
    float number = 0;
    if (!reader.Number(key, value, number)) {
        return false;
    }
    // Filled only after a successful read, because having a value, even 0, is what marks the axis
    // as animated.
    axis = number;
    return true;
}

}  // namespace

std::optional<TableSettings> ReadTweenTable(const TweenTable& table, std::string_view operation,
                                            const SceneObject& object) {
    const EntryReader reader(operation, object);
    TableSettings settings;
    // The map iterates in key order, so with both a bad "delay" and a bad "time", just "delay" is
    // logged.
    for (const auto& [key, value] : table) {
        bool ok = true;
        if (key == "x") {
            ok = ReadAxis(reader, key, value, settings.x);
        } else if (key == "y") {
            ok = ReadAxis(reader, key, value, settings.y);
        } else if (key == "z") {
            ok = ReadAxis(reader, key, value, settings.z);
        } else if (key == "time") {
            ok = reader.Seconds(key, value, settings.time);
        } else if (key == "delay") {
            ok = reader.Seconds(key, value, settings.delay);
        } else if (key == "easetype") {
            ok = reader.EaseValue(key, value, settings.ease);
        } else if (key == "looptype") {
            ok = reader.Loop(key, value, settings.loopType);
        } else if (key == "islocal") {
            ok = reader.Flag(key, value, settings.isLocal);
        } else {
            // Leaves `ok` true, so a misspelt key such as "Time" costs a warning and the default
            // stays in force.
            reader.Unknown(key);
        }
        if (!ok) {
            return std::nullopt;
        }
    }
    return settings;
}

}  // namespace engine
