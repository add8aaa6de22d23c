#include "engine/scene/scene_document.h"

#include <fstream>
#include <mutex>
#include <sstream>
#include <unordered_map>
#include <vector>

namespace engine::scene_detail {

namespace {

// nlohmann's message reads "[json.exception.parse_error.101] parse error at line 3, column 5:
// syntax error ..."; the place is reported separately, so only the reason after it is kept.
std::string Reason(const nlohmann::json::parse_error& failure) {
    const std::string message = failure.what();
    const std::size_t column = message.find("column ");
    // The search starts at the column so that the cut falls after the place; a message without any
    // ": " is returned whole.
    const std::size_t colon = message.find(": ", column == std::string::npos ? 0 : column);
    return colon == std::string::npos ? message : message.substr(colon + 2);
}

// "<name>:<line>:<column>" of the `position`th byte of the text, counting from 1.
std::string Place(std::string_view text, std::string_view name, std::size_t position) {
    std::size_t line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i + 1 < position && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    return std::string(name) + ":" + std::to_string(line) + ":" +
           std::to_string(position - lineStart);
}

// The place of the first bracket that opens a level past kMaxSceneNesting, or "": one pass
// over the text, before any parser (or the builder after it) walks a deep document.
std::string TooDeep(std::string_view text, std::string_view name) {
    std::size_t depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                // Skips the escaped character, so that an escaped quote does not end the string
                // and brackets after it still count as text.
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With a limit of 200, the 201st bracket open at once is reported.
            if (++depth > kMaxSceneNesting) {
                return Place(text, name, i + 1);
            }
        } else if ((c == ']' || c == '}') && depth > 0) {
            // Reached only above depth 0, since the unsigned depth would wrap round; a stray
            // closing bracket is left for the parser to report.
            --depth;
        }
    }
    return "";
}

// Follows where the parser is in a scene document, so that a value it refuses (a number out
// of range) is named as the builder names a bad field: by object path and member.
class ScenePlace : public nlohmann::json_sax<nlohmann::json> {
  public:
    explicit ScenePlace(std::string_view name) : name_(name) {}

    bool null() override { return Value(); }
    bool boolean(bool) override { return Value(); }
    bool number_integer(number_integer_t) override { return Value(); }
    bool number_unsigned(number_unsigned_t) override { return Value(); }
    bool number_float(number_float_t, const string_t&) override { return Value(); }
    bool string(string_t& value) override {
        // A name is known only once it has been read, so a bad number that comes before "name"
        // shows the object by its index instead.
        if (!frames_.empty() && frames_.back().sceneObject && frames_.back().key == "name") {
            frames_.back().name = value;
        }
        return Value();
    }
    bool binary(binary_t&) override { return Value(); }
    bool start_object(std::size_t) override { return Open(false); }
    bool key(string_t& key) override {
        frames_.back().key = key;
        return true;
    }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(true); }
    bool end_array() override { return Close(); }
    bool parse_error(std::size_t, const std::string& token,
                     const nlohmann::detail::exception&) override {
        // Walks the frames from the outermost in. For a bad "width" in the first component of the
        // object "Door" under "objects", the field grows to "objects[0]", is cleared at the
        // object, then becomes "components[0].width", while the object path is "Door".
        std::string object;
        std::string field;
        for (std::size_t i = 0; i < frames_.size(); ++i) {
            const Frame& frame = frames_[i];
            if (frame.sceneObject) {
                // sceneObject is set only on a frame inside an array, so the frame before it
                // exists and its index is the object's slot.
                const std::size_t slot = frames_[i - 1].index;
                object += (object.empty() ? "" : "/") +
                          (frame.name.empty() ? "[" + std::to_string(slot) + "]" : frame.name);
                field.clear();
            }
            if (frame.array) {
                field += "[" + std::to_string(frame.index) + "]";
            } else if (!frame.key.empty()) {
                field += (field.empty() ? "" : ".") + frame.key;
            }
        }
        message = std::string(name_) + ": " +
                  (object.empty() ? std::string() : "object '" + object + "': ") + "field '" +
                  field + "': the number " + token + " is out of range";
        // False ends the parse, so the message stays that of the first error.
        return false;
    }

    std::string message;

  private:
    struct Frame {
        bool array = false;
        bool sceneObject = false;
        std::size_t index = 0;
        std::string key;
        std::string name;
    };

    // Called after each finished value, so that an array frame's index is that of the element now
    // being read, counted from 0.
    bool Value() {
        if (!frames_.empty() && frames_.back().array) {
            ++frames_.back().index;
        }
        return true;
    }
    bool Open(bool array) {
        Frame frame;
        frame.array = array;
        if (!array && !frames_.empty() && frames_.back().array && frames_.size() >= 2) {
            // An array frame has no key of its own; the member that holds the array is the current
            // key of the frame around it. An array directly inside an array finds an empty key
            // there and so holds no scene objects.
            const std::string& list = frames_[frames_.size() - 2].key;
            frame.sceneObject = list == "objects" || list == "children";
        }
        frames_.push_back(std::move(frame));
        return true;
    }
    bool Close() {
        frames_.pop_back();
        // The container just closed is itself a finished value of the one around it, so it must be
        // popped before the count.
        return Value();
    }

    std::string_view name_;
    std::vector<Frame> frames_;
};

}  // namespace

Result<nlohmann::json> ParseSceneText(std::string_view text, std::string_view name) {
    if (std::string place = TooDeep(text, name); !place.empty()) {
        return Failure(place + ": nests deeper than " + std::to_string(kMaxSceneNesting) +
                       " levels of arrays and objects");
    }
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::out_of_range&) {
        ScenePlace place(name);
        nlohmann::json::sax_parse(text, &place);
        return Failure(place.message.empty() ? std::string(name) + ": a number is out of range"
                                             : place.message);
    } catch (const nlohmann::json::parse_error& failure) {
        // `byte` counts the characters read, the end of the text included: the failing one.
        const std::size_t end = std::min<std::size_t>(failure.byte, text.size() + 1);
        return Failure(Place(text, name, end) + ": invalid JSON: " + Reason(failure));
    }
}

Result<nlohmann::json> ReadSceneFile(const std::filesystem::path& file, std::string_view name) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return Failure(std::string(name) + ": cannot read the file");
    }
    std::ostringstream read;
    read << in.rdbuf();
    std::string text = std::move(read).str();

    // A file read again with the same text (every launch of a level check loads the same
    // scene and its levels) is parsed once per process; a changed file is parsed again.
    struct Parsed {
        std::string text;
        nlohmann::json document;
    };
    static std::mutex mutex;
    static std::unordered_map<std::string, Parsed> parsed;
    const std::string key = file.generic_string();
    {
        const std::lock_guard lock(mutex);
        if (const auto found = parsed.find(key);
            found != parsed.end() && found->second.text == text) {
            return found->second.document;
        }
    }
    Result<nlohmann::json> document = ParseSceneText(text, name);
    if (document) {
        const std::lock_guard lock(mutex);
        parsed.insert_or_assign(key, Parsed{std::move(text), *document});
    }
    return document;
}

}  // namespace engine::scene_detail
