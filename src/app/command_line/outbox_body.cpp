#include "app/command_line/outbox_body.h"

#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/log/terminal_text.h"

namespace app {

namespace {

using Json = nlohmann::ordered_json;

// Builds the tree from the parser's events with an explicit stack, refusing to open a
// container past the depth bound. Members are appended to the object's list directly: the
// ordered object's own insertion searches it first, which makes an object of n members cost
// n² steps. Objects of many members get a key index for the repeated-key rule instead.
class BoundedBuilder {
  public:
    bool null() { return Value(nullptr); }
    bool boolean(bool value) { return Value(value); }
    bool number_integer(Json::number_integer_t value) { return Value(value); }
    bool number_unsigned(Json::number_unsigned_t value) { return Value(value); }
    bool number_float(Json::number_float_t value, const Json::string_t& /*text*/) {
        return Value(value);
    }
    bool string(Json::string_t& value) { return Value(std::move(value)); }
    bool binary(Json::binary_t& value) { return Value(std::move(value)); }
    bool start_object(std::size_t /*elements*/) { return Open(Json::object()); }
    bool start_array(std::size_t /*elements*/) { return Open(Json::array()); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }
    bool key(Json::string_t& name) {
        key_ = std::move(name);
        return true;
    }
    bool parse_error(std::size_t position, const std::string& /*token*/,
                     const nlohmann::detail::exception& error) {
        error_ = "not JSON at byte " + std::to_string(position) + " (" + error.what() + ")";
        return false;
    }

    Json& Root() { return root_; }
    const std::string& Error() const { return error_; }

  private:
    static constexpr std::size_t kIndexFrom = 16;
    using Members = Json::object_t::Container;

    struct Frame {
        Json* container;
        std::unordered_map<std::string, std::size_t> index;
    };

    // Places the value in the open container (or as the root) and returns where it is.
    Json* Place(Json&& value) {
        if (frames_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        Frame& frame = frames_.back();
        if (frame.container->is_array()) {
            auto& items = frame.container->get_ref<Json::array_t&>();
            items.push_back(std::move(value));
            return &items.back();
        }
        // The member list itself: the ordered object's own operations search it.
        auto& members = static_cast<Members&>(frame.container->get_ref<Json::object_t&>());
        if (const auto at = Find(frame, members); at < members.size()) {
            members[at].second = std::move(value);
            return &members[at].second;
        }
        if (!frame.index.empty() || members.size() + 1 == kIndexFrom) {
            frame.index.emplace(key_, members.size());
        }
        members.emplace_back(std::move(key_), std::move(value));
        return &members.back().second;
    }

    // The position of key_ among the members, or their count when it is new.
    std::size_t Find(Frame& frame, const Members& members) {
        if (members.size() < kIndexFrom) {
            for (std::size_t at = 0; at < members.size(); ++at) {
                if (members[at].first == key_) {
                    return at;
                }
            }
            if (members.size() + 1 == kIndexFrom) {
                for (std::size_t at = 0; at < members.size(); ++at) {
                    frame.index.emplace(members[at].first, at);
                }
            }
            return members.size();
        }
        const auto found = frame.index.find(key_);
        return found == frame.index.end() ? members.size() : found->second;
    }

    bool Value(Json&& value) {
        Place(std::move(value));
        return true;
    }
    bool Open(Json&& container) {
        if (frames_.size() >= kMaxBodyDepth) {
            error_ = "nested deeper than " + std::to_string(kMaxBodyDepth) + " levels";
            return false;
        }
        frames_.push_back({Place(std::move(container)), {}});
        return true;
    }
    bool Close() {
        frames_.pop_back();
        return true;
    }

    Json root_;
    std::vector<Frame> frames_;
    std::string key_;
    std::string error_;
};

}  // namespace

engine::Result<nlohmann::ordered_json> ParseBoundedJson(std::string_view text) {
    BoundedBuilder builder;
    if (!Json::sax_parse(text.begin(), text.end(), &builder, Json::input_format_t::json, true)) {
        return engine::Failure(builder.Error().empty() ? "not JSON" : builder.Error());
    }
    return std::move(builder.Root());
}

engine::Result<ReadEvent> ReadOutboxEvent(const sdk::OutboxEvent& event) {
    auto body = ParseBoundedJson(event.body);
    if (!body) {
        return engine::Failure("its body is " + body.error());
    }
    if (!body->is_object()) {
        return engine::Failure("its body is not a JSON object");
    }
    ReadEvent read{std::move(*body), Json::object()};
    if (const auto values = read.body.find("eventValue"); values != read.body.end()) {
        if (!values->is_string()) {
            return engine::Failure("its \"eventValue\" is not text");
        }
        auto properties = ParseBoundedJson(values->get_ref<const std::string&>());
        if (!properties || !properties->is_object()) {
            return engine::Failure("its \"eventValue\" is " +
                                   (properties ? "not a JSON object" : properties.error()));
        }
        read.properties = std::move(*properties);
        return read;
    }
    if (const auto properties = read.body.find("event_properties"); properties != read.body.end()) {
        if (!properties->is_object()) {
            return engine::Failure("its \"event_properties\" is not an object");
        }
        read.properties = *properties;
    }
    for (const char* revenue : {"productId", "quantity", "price"}) {
        if (const auto value = read.body.find(revenue); value != read.body.end()) {
            read.properties[revenue] = *value;
        }
    }
    return read;
}

std::string EventName(const sdk::OutboxEvent& event) {
    return "event " + std::to_string(event.sequence) + " '" + event.eventType + "' (" +
           event.service + ")";
}

std::string SkippedEventLine(std::string_view dataDir, const sdk::OutboxEvent& event,
                             std::string_view why) {
    // The name and the reason quote stored text, which is printed on a terminal.
    return engine::TerminalSafe("warning: " + std::string(dataDir) + ": skipped " +
                                EventName(event) + ": " + std::string(why)) +
           "\n";
}

}  // namespace app
