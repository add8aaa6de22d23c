/*
 * Converts JSON values from scene files into typed fields and describes what is wrong when a value
 * does not fit. Simple kinds check the JSON type and then the range or length; object references
 * and bindings also resolve paths through the FieldContext. Errors are built from inner to outer,
 * each caller putting its own place in front of the message it got. Apart from the object handle
 * codec, the codecs here write their output only once the whole value is accepted, so a failed
 * read leaves the earlier value.
 */
#include "engine/scene/field_codecs.h"

#include <charconv>
#include <limits>
#include <utility>

namespace engine {

namespace {

bool FitsInInt(const nlohmann::json& integer) {
    // Unsigned and signed integers are read at their own 64-bit type before the range test. Read
    // as signed, 18446744073709551615 would turn into -1 and seem to fit.
    return integer.is_number_unsigned() ? std::in_range<int>(integer.get<std::uint64_t>())
                                        : std::in_range<int>(integer.get<std::int64_t>());
}

}  // namespace

namespace scene_detail {

std::string Expected(std::string_view what, const nlohmann::json& found) {
    // An array is reported with its length, since the count may be what is wrong: "expected [x,
    // y], got an array of 3".
    const std::string got = found.is_array() ? "an array of " + std::to_string(found.size())
                                             : std::string(found.type_name());
    return "expected " + std::string(what) + ", got " + got;
}

Status ReadObjectPath(const nlohmann::json& value, const FieldContext& context, SceneObject*& out) {
    // Cleared first, so a null value and a failure both leave a null pointer; only the Status
    // tells them apart.
    out = nullptr;
    if (value.is_null()) {
        return {};
    }
    if (!value.is_string()) {
        return Failure(Expected("an object path or null", value));
    }
    Result<SceneObject*> found = context.Resolve(value.get_ref<const std::string&>());
    if (!found) {
        return Failure(found.error());
    }
    out = *found;
    return {};
}

Status ReadComponentPath(const nlohmann::json& value, const FieldContext& context,
                         SceneObject*& out, std::string& type) {
    // An empty type means that the reference named none, as with the plain path form handled next.
    type.clear();
    if (!value.is_object()) {
        return ReadObjectPath(value, context, out);
    }
    for (const auto& [key, member] : value.items()) {
        // Unknown members are refused rather than skipped, so a misspelt "typ" is reported instead
        // of silently dropping the type.
        if (key != "path" && key != "type") {
            return Failure("unknown member '" + key + "' of a component reference");
        }
    }
    const auto path = value.find("path");
    if (path == value.end()) {
        return Failure("component reference without 'path'");
    }
    if (const auto named = value.find("type"); named != value.end()) {
        if (!named->is_string()) {
            return Failure("component reference 'type': " + Expected("a string", *named));
        }
        type = named->get<std::string>();
    }
    // The path member may itself be null, which gives a null object and success, even when a type
    // was named.
    return ReadObjectPath(*path, context, out);
}

std::string NoComponent(const SceneObject& object, std::string_view type) {
    if (type.empty()) {
        return "object '" + object.Path() + "' has no matching component";
    }
    return "object '" + object.Path() + "' has no component of type '" + std::string(type) + "'";
}

Status ReadEnum(const nlohmann::json& value, const std::vector<std::string_view>& names, int& index,
                int& raw) {
    // A name sets index and leaves raw alone; a number sets raw and leaves index at -1. A failure
    // also leaves -1, so the Status has to be checked first. Numbers are tested for range only,
    // not against the listed names.
    index = -1;
    if (value.is_number_integer()) {
        if (!FitsInInt(value)) {
            return Failure("enumeration value " + value.dump() + " does not fit in 32 bits");
        }
        raw = value.get<int>();
        return {};
    }
    // Built before the type check because both failures below quote it.
    std::string list;
    for (std::size_t i = 0; i < names.size(); ++i) {
        list += (i == 0 ? "" : ", ") + std::string(names[i]);
    }
    if (!value.is_string()) {
        return Failure(Expected("one of " + list, value));
    }
    const auto& name = value.get_ref<const std::string&>();
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) {
            index = static_cast<int>(i);
            return {};
        }
    }
    return Failure("'" + name + "' is not one of " + list);
}

}  // namespace scene_detail

using scene_detail::Expected;

Status FieldCodec<bool>::Read(const nlohmann::json& value, const FieldContext&, bool& out) {
    if (!value.is_boolean()) {
        return Failure(Expected("a boolean", value));
    }
    out = value.get<bool>();
    return {};
}

Status FieldCodec<int>::Read(const nlohmann::json& value, const FieldContext&, int& out) {
    // The test is on the JSON type, not the value, so 3.0 is refused although it is whole.
    if (!value.is_number_integer()) {
        return Failure(Expected("an integer", value));
    }
    if (!FitsInInt(value)) {
        return Failure("integer " + value.dump() + " does not fit in 32 bits");
    }
    out = value.get<int>();
    return {};
}

Status FieldCodec<float>::Read(const nlohmann::json& value, const FieldContext&, float& out) {
    // Integers count as numbers too, so 2 is read as 2.0f.
    if (!value.is_number()) {
        return Failure(Expected("a number", value));
    }
    out = value.get<float>();
    return {};
}

Status FieldCodec<std::string>::Read(const nlohmann::json& value, const FieldContext&,
                                     std::string& out) {
    if (!value.is_string()) {
        return Failure(Expected("a string", value));
    }
    out = value.get<std::string>();
    return {};
}

namespace {

// Reads `count` numbers of an array into `out`, whose length the caller has checked.
Status ReadNumbers(const nlohmann::json& value, float* out, std::size_t count) {
    // A failure at a later item leaves the earlier ones in `out`, so the callers pass a local
    // array and copy it only on success.
    for (std::size_t i = 0; i < count; ++i) {
        if (!value[i].is_number()) {
            return Failure("item " + std::to_string(i) + ": " + Expected("a number", value[i]));
        }
        out[i] = value[i].get<float>();
    }
    return {};
}

// One hex channel "RR" as 0..1, or a negative number when it is not hex.
float HexChannel(std::string_view digits) {
    // Unsigned on purpose of the parse: from_chars then takes no minus sign, and "-1" fails
    // instead of giving a negative byte.
    unsigned byte = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + 2, byte, 16);
    // The end check catches a half-valid pair: "1G" parses as 1 without an error but stops after
    // one digit.
    if (error != std::errc() || end != digits.data() + 2) {
        return -1;
    }
    // "80" is 128, which gives about 0.502; "FF" gives exactly 1.
    return static_cast<float>(byte) / 255.0f;
}

}  // namespace

Status FieldCodec<Vector2>::Read(const nlohmann::json& value, const FieldContext&, Vector2& out) {
    if (!value.is_array() || value.size() != 2) {
        return Failure(Expected("[x, y]", value));
    }
    float numbers[2];
    if (Status status = ReadNumbers(value, numbers, 2); !status) {
        return status;
    }
    out = {numbers[0], numbers[1]};
    return {};
}

Status FieldCodec<Vector3>::Read(const nlohmann::json& value, const FieldContext&, Vector3& out) {
    if (!value.is_array() || (value.size() != 2 && value.size() != 3)) {
        return Failure(Expected("[x, y, z] or [x, y]", value));
    }
    // With [x, y] only two items are read and z keeps this 0.
    float numbers[3] = {0, 0, 0};
    if (Status status = ReadNumbers(value, numbers, value.size()); !status) {
        return status;
    }
    out = {numbers[0], numbers[1], numbers[2]};
    return {};
}

Status FieldCodec<Color>::Read(const nlohmann::json& value, const FieldContext&, Color& out) {
    constexpr std::string_view kForms = "[r, g, b], [r, g, b, a], \"#RRGGBB\" or \"#RRGGBBAA\"";
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        // The empty test must come before text[0]. The lengths are '#' plus three or four pairs of
        // digits, so the loop below never cuts a pair short.
        if (text.empty() || text[0] != '#' || (text.size() != 7 && text.size() != 9)) {
            return Failure("colour '" + text + "' is not " + std::string(kForms));
        }
        float channels[4] = {1, 1, 1, 1};
        // The pair for channel i starts at 1 + 2i. Seven characters give i = 0 to 2 and alpha
        // keeps its 1; nine give i = 3 as well. "#FF8000" becomes about (1, 0.502, 0, 1).
        for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
            channels[i] = HexChannel(std::string_view(text).substr(1 + i * 2, 2));
            if (channels[i] < 0) {
                return Failure("colour '" + text + "' has a digit that is not hexadecimal");
            }
        }
        out = {channels[0], channels[1], channels[2], channels[3]};
        return {};
    }
    if (!value.is_array() || (value.size() != 3 && value.size() != 4)) {
        return Failure(Expected(kForms, value));
    }
    // Alpha stays 1 for three items. Numbers are taken as written, with no scaling from 0..255 and
    // no clamping to 0..1.
    float channels[4] = {1, 1, 1, 1};
    if (Status status = ReadNumbers(value, channels, value.size()); !status) {
        return status;
    }
    out = {channels[0], channels[1], channels[2], channels[3]};
    return {};
}

Status FieldCodec<Handle<SceneObject>>::Read(const nlohmann::json& value,
                                             const FieldContext& context,
                                             Handle<SceneObject>& out) {
    SceneObject* object = nullptr;
    Status status = scene_detail::ReadObjectPath(value, context, object);
    // Assigned on failure as well, so a path that does not resolve empties the handle instead of
    // keeping its earlier target.
    out = object == nullptr ? Handle<SceneObject>() : object->GetHandle();
    return status;
}

namespace {

// The argument of a binding, read as the kind its operation takes.
Status ReadArgument(const nlohmann::json* value, ArgumentKind kind, const FieldContext& context,
                    OperationArgument& out) {
    // A missing argument and an explicit null count as the same. The messages below start with a
    // verb because the caller puts the operation's name in front, and they ask for type_name()
    // only when the argument is present, as `value` may be a null pointer.
    const bool absent = value == nullptr || value->is_null();
    switch (kind) {
        case ArgumentKind::None:
            if (!absent) {
                return Failure("takes no argument, got " + std::string(value->type_name()));
            }
            out = std::monostate();
            return {};
        case ArgumentKind::String:
            if (absent || !value->is_string()) {
                return Failure("takes a string argument, got " +
                               std::string(absent ? "none" : value->type_name()));
            }
            out = value->get<std::string>();
            return {};
        case ArgumentKind::Float:
            // Whole numbers are accepted too, so an argument of 3 is stored as 3.0f.
            if (absent || !value->is_number()) {
                return Failure("takes a float argument, got " +
                               std::string(absent ? "none" : value->type_name()));
            }
            out = value->get<float>();
            return {};
        case ArgumentKind::Bool:
            if (absent || !value->is_boolean()) {
                return Failure("takes a bool argument, got " +
                               std::string(absent ? "none" : value->type_name()));
            }
            out = value->get<bool>();
            return {};
        case ArgumentKind::Object: {
            if (absent || !value->is_string()) {
                return Failure("takes an object path argument, got " +
                               std::string(absent ? "none" : value->type_name()));
            }
            // The path is resolved while loading and kept as a handle, so invoking the binding
            // later does not search for the object again.
            Result<SceneObject*> object = context.Resolve(value->get_ref<const std::string&>());
            if (!object) {
                return Failure("argument: " + object.error());
            }
            out = (*object)->GetHandle();
            return {};
        }
    }
    // Reached only when `kind` is none of the cases above.
    return Failure("has an unknown argument kind");
}

// A required string member of a binding.
Status ReadMember(const nlohmann::json& binding, const char* name, std::string& out) {
    const auto found = binding.find(name);
    if (found == binding.end()) {
        return Failure("binding without '" + std::string(name) + "'");
    }
    if (!found->is_string()) {
        return Failure("binding '" + std::string(name) + "': " + Expected("a string", *found));
    }
    out = found->get<std::string>();
    return {};
}

}  // namespace

Status FieldCodec<Binding>::Read(const nlohmann::json& value, const FieldContext& context,
                                 Binding& out) {
    if (!value.is_object()) {
        return Failure(Expected("a binding object", value));
    }
    for (const auto& [key, member] : value.items()) {
        // The optional "argument" is allowed here but not required by the loop below; the other
        // three are.
        if (key != "target" && key != "component" && key != "operation" && key != "argument") {
            return Failure("unknown member '" + key + "' of a binding");
        }
    }
    std::string path;
    std::string type;
    std::string operation;
    // Members are checked in this order, so a binding that lacks several reports the first of
    // them.
    for (auto [name, into] : {std::pair{"target", &path}, std::pair{"component", &type},
                              std::pair{"operation", &operation}}) {
        if (Status status = ReadMember(value, name, *into); !status) {
            return status;
        }
    }
    Result<SceneObject*> resolved = context.Resolve(path);
    if (!resolved) {
        return Failure("binding target: " + resolved.error());
    }
    SceneObject* object = *resolved;
    Component* target = nullptr;
    for (const auto& component : object->Components()) {
        // The first component with exactly this type name wins; a second one of the same type on
        // the object cannot be chosen.
        if (component->TypeName() == type) {
            target = component.get();
            break;
        }
    }
    if (target == nullptr) {
        return Failure("binding target: " + scene_detail::NoComponent(*object, type));
    }
    // The operation has to be found before the argument is read, because its declared kind decides
    // how the JSON is interpreted.
    const Operation* found = OperationRegistry::Instance().Find(type, operation);
    if (found == nullptr) {
        return Failure("component type '" + type + "' has no operation '" + operation + "'");
    }
    const auto argument = value.find("argument");
    // Writes straight into `out`, which is still sound on failure: ReadArgument assigns only just
    // before it succeeds, and nothing after this step can fail.
    if (Status problem = ReadArgument(argument == value.end() ? nullptr : &*argument,
                                      found->argument, context, out.argument);
        !problem) {
        return Failure("operation '" + type + "." + operation + "' " + problem.error());
    }
    out.target = MakeHandle(target);
    // Moved only now, since the error messages above still use the name.
    out.operation = std::move(operation);
    return {};
}

}  // namespace engine
