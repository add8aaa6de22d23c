/*
 * Queues injected input and turns it into one frame's touches, mouse position, acceleration and
 * text. The injecting calls only append to pending_; TakeSnapshot later replays that queue through
 * Apply and keeps what has to wait for the next snapshot. Presses, moves and releases are checked
 * against downAfterPending_, which tells how the fingers stand once the whole queue has played,
 * not how touches_ shows them now.
 */
#include "bimbop/engine/input/input.h"

#include <algorithm>

#include "bimbop/engine/log/log.h"

namespace engine {

namespace {

bool Contains(const std::vector<int>& ids, int id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

bool Input::Press(int fingerId, Vector2 screen) {
    if (IsDown(fingerId)) {
        Log::Error("input: finger " + std::to_string(fingerId) + " pressed while already down");
        return false;
    }
    downAfterPending_.push_back(fingerId);
    pending_.push_back({Kind::Press, fingerId, ToVector3(screen), {}});
    return true;
}

bool Input::Move(int fingerId, Vector2 screen) {
    if (!IsDown(fingerId)) {
        Log::Error("input: finger " + std::to_string(fingerId) + " moved while not down");
        return false;
    }
    pending_.push_back({Kind::Move, fingerId, ToVector3(screen), {}});
    return true;
}

bool Input::Release(int fingerId) {
    if (!IsDown(fingerId)) {
        Log::Error("input: finger " + std::to_string(fingerId) + " released while not down");
        return false;
    }
    // The finger counts as up at once, so the same id may be pressed again before the next
    // snapshot.
    std::erase(downAfterPending_, fingerId);
    pending_.push_back({Kind::Release, fingerId, {}, {}});
    return true;
}

bool Input::IsDown(int fingerId) const {
    return Contains(downAfterPending_, fingerId);
}

void Input::SetMousePosition(Vector2 screen) {
    pending_.push_back({Kind::Mouse, 0, ToVector3(screen), {}});
}

void Input::SetAcceleration(Vector3 acceleration) {
    pending_.push_back({Kind::Acceleration, 0, acceleration, {}});
}

void Input::TypeText(std::string text) {
    pending_.push_back({Kind::Text, 0, {}, std::move(text)});
}

void Input::PressKey(EditKey key) {
    // Keys are queued as text events too, so typing and editing keep their order.
    pending_.push_back({Kind::Text, 0, {}, key});
}

Touch* Input::FindTouch(int fingerId) {
    const auto it = std::find_if(touches_.begin(), touches_.end(),
                                 [fingerId](const Touch& t) { return t.fingerId == fingerId; });
    return it == touches_.end() ? nullptr : &*it;
}

bool Input::Apply(const Pending& event, std::vector<int>& settled) {
    switch (event.kind) {
        case Kind::Mouse:
            mouse_ = event.value.XY();
            return true;
        case Kind::Acceleration:
            acceleration_ = event.value;
            return true;
        case Kind::Text:
            textEvents_.push_back(event.text);
            return true;
        case Kind::Press:
        case Kind::Move:
        case Kind::Release:
            break;
    }
    // A finger that began or ended in this frame takes its later events in the next one, so
    // they wait in order behind the first that had to wait.
    if (Contains(settled, event.fingerId)) {
        // Press, move and release queued together take two snapshots: the first shows Began, the
        // second applies the move and ends the touch.
        return false;
    }
    if (event.kind == Kind::Press) {
        touches_.push_back({event.fingerId, event.value.XY(), {}, TouchPhase::Began});
        settled.push_back(event.fingerId);
        mouse_ = event.value.XY();
        return true;
    }
    // The touch exists here: Move and Release are queued only for a finger that is down, and its
    // press was applied in an earlier snapshot.
    Touch* touch = FindTouch(event.fingerId);
    if (event.kind == Kind::Move) {
        touch->position = event.value.XY();
        mouse_ = event.value.XY();
    } else {
        touch->phase = TouchPhase::Ended;
        settled.push_back(event.fingerId);
    }
    return true;
}

void Input::TakeSnapshot() {
    // An ended touch stays visible for one frame. It goes before the replay, so a new press of the
    // same id finds no old entry.
    std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
    textEvents_.clear();
    std::vector<Vector2> previous;
    previous.reserve(touches_.size());
    for (Touch& touch : touches_) {
        previous.push_back(touch.position);
        touch.phase = TouchPhase::Stationary;
    }

    std::vector<int> settled;
    std::vector<Pending> waiting;
    for (Pending& event : pending_) {
        if (!Apply(event, settled)) {
            waiting.push_back(std::move(event));
        }
    }
    pending_ = std::move(waiting);

    for (std::size_t i = 0; i < previous.size(); ++i) {
        // Apply only appends to touches_, so index i still names the same touch. Touches begun in
        // this snapshot lie past the end of previous and keep Began.
        Touch& touch = touches_[i];
        touch.deltaPosition = touch.position - previous[i];
        // Only the net movement counts: a finger that moves away and back within one frame stays
        // Stationary.
        if (touch.phase != TouchPhase::Ended && !(touch.deltaPosition == Vector2{})) {
            touch.phase = TouchPhase::Moved;
        }
    }
}

}  // namespace engine
