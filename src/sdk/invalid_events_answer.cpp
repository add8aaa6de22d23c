#include "sdk/invalid_events_answer.h"

#include <nlohmann/json.hpp>
#include <set>
#include <string>

namespace sdk {

namespace {

using Json = nlohmann::json;

// Follows the answer as a stream of parse events, keeping only one small frame per open
// container, so that neither the depth nor the size of the answer reaches the call stack.
class PositionCollector {
  public:
    explicit PositionCollector(std::size_t eventCount) : eventCount_(eventCount) {}

    bool null() { return true; }
    bool boolean(bool /*value*/) { return true; }
    bool number_integer(Json::number_integer_t /*value*/) { return true; }
    bool number_unsigned(Json::number_unsigned_t value) {
        if (!frames_.empty() && frames_.back().isArray && frames_.back().collecting &&
            value < eventCount_) {
            positions_.insert(static_cast<std::size_t>(value));
        }
        return true;
    }
    bool number_float(Json::number_float_t /*value*/, const Json::string_t& /*text*/) {
        return true;
    }
    bool string(Json::string_t& /*value*/) { return true; }
    bool binary(Json::binary_t& /*value*/) { return true; }
    bool start_object(std::size_t /*elements*/) { return Open(false); }
    bool end_object() { return Close(); }
    bool start_array(std::size_t /*elements*/) { return Open(true); }
    bool end_array() { return Close(); }
    bool key(Json::string_t& name) {
        if (frames_.size() == 1) {
            namingMember_ = name.starts_with("events_with_");
        }
        return true;
    }
    bool parse_error(std::size_t /*position*/, const std::string& /*token*/,
                     const nlohmann::detail::exception& /*error*/) {
        return false;
    }

    std::vector<std::size_t> Positions() const { return {positions_.begin(), positions_.end()}; }

  private:
    struct Frame {
        bool isArray;
        bool collecting;
    };

    bool Open(bool isArray) {
        if (frames_.size() >= kMaxAnswerDepth) {
            return false;
        }
        bool collecting = false;
        if (frames_.size() == 1) {
            collecting = !frames_.back().isArray && namingMember_;
        } else if (!frames_.empty()) {
            // Lists inside lists hold no positions; objects pass naming on to their members.
            collecting = !frames_.back().isArray && frames_.back().collecting;
        }
        frames_.push_back({isArray, collecting});
        return true;
    }
    bool Close() {
        frames_.pop_back();
        return true;
    }

    std::size_t eventCount_;
    std::vector<Frame> frames_;
    bool namingMember_ = false;
    std::set<std::size_t> positions_;
};

}  // namespace

std::vector<std::size_t> InvalidEventPositions(std::string_view answer, std::size_t eventCount) {
    PositionCollector collector(eventCount);
    if (!Json::sax_parse(answer, &collector)) {
        return {};
    }
    return collector.Positions();
}

}  // namespace sdk
