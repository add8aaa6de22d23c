/*
 * Turns the list of colliders touching now into enter and exit events by comparing it with the
 * overlaps already announced. Update sorts the new pairs, walks both lists side by side, then
 * sends the exits before the enters; EndAll ends one collider's overlaps at once. The list of
 * overlaps stays sorted by key and is changed before the events go out, because handlers may call
 * back in and change it again. An overlap remembers which of its sides were sent the enter, and
 * only those get the exit.
 */
#include "bimbop/engine/physics/trigger_contacts.h"

#include <algorithm>

#include "bimbop/engine/core/scene_object.h"
#include "bimbop/engine/physics/collider_2d.h"

namespace engine {

namespace {

/// Sends to every component of `self`'s object, as the object was before any handler ran,
/// while both colliders exist and `stillWanted` holds.
template <typename Send, typename StillWanted>
void SendToObject(const Handle<Collider2D>& self, const Handle<Collider2D>& other, Send send,
                  StillWanted stillWanted) {
    if (!self || !other) {
        return;
    }
    // Handles, because a handler may destroy a component or collider whose turn is still to come;
    // each is looked up again just before its call.
    std::vector<Handle<Component>> components;
    for (const auto& component : self->Object().Components()) {
        components.push_back(MakeHandle(component.get()));
    }
    for (const Handle<Component>& handle : components) {
        Component* component = handle.Get();
        Collider2D* target = other.Get();
        if (component != nullptr && target != nullptr && stillWanted()) {
            send(*component, *target);
        }
    }
}

}  // namespace

// The collider created first goes first, so the order of the arguments does not matter: creation
// orders 7 and 3 give the key {3, 7} either way.
TriggerContacts::Overlap TriggerContacts::MakeOverlap(Collider2D& a, Collider2D& b) {
    Collider2D& first = a.CreationOrder() < b.CreationOrder() ? a : b;
    Collider2D& second = &first == &a ? b : a;
    return {
        {first.CreationOrder(), second.CreationOrder()}, MakeHandle(&first), MakeHandle(&second)};
}

void TriggerContacts::Update(const std::vector<Pair>& touching,
                             const std::function<bool(const Collider2D&)>& takesPart) {
    std::vector<Overlap> current;
    current.reserve(touching.size());
    for (const Pair& pair : touching) {
        current.push_back(MakeOverlap(*pair.a, *pair.b));
    }
    const auto byKey = [](const Overlap& x, const Overlap& y) { return x.key < y.key; };
    std::sort(current.begin(), current.end(), byKey);

    std::vector<Key> ended;
    std::vector<Overlap> begun;
    auto announced = overlaps_.begin();
    // Both lists ascend by key, so one pass splits them. For keys A < B < C, with A and B
    // announced and B and C touching, A ends, B carries on unannounced and C begins.
    for (const Overlap& now : current) {
        for (; announced != overlaps_.end() && announced->key < now.key; ++announced) {
            ended.push_back(announced->key);
        }
        if (announced != overlaps_.end() && announced->key == now.key) {
            ++announced;
        } else {
            begun.push_back(now);
        }
    }
    for (; announced != overlaps_.end(); ++announced) {
        ended.push_back(announced->key);
    }

    // Only keys are kept, because an exit handler may already have ended a later overlap through
    // EndAll; Remove then finds nothing and no second exit is sent.
    for (Key key : ended) {
        if (std::optional<Overlap> overlap = Remove(key)) {
            SendExit(*overlap);
        }
    }
    for (Overlap& overlap : begun) {
        Collider2D* first = overlap.first.Get();
        Collider2D* second = overlap.second.Get();
        // Handlers that ran earlier in this update may have destroyed a collider, taken it out of
        // physics or caused this pair to be announced. The last test also drops a pair listed
        // twice.
        if (first == nullptr || second == nullptr || !takesPart(*first) || !takesPart(*second) ||
            Find(overlap.key) != nullptr) {
            continue;
        }
        const Key key = overlap.key;
        // Inserted at its sorted place, which the next merge relies on, and before the enter is
        // sent, so that a handler disabling a collider finds the overlap to end.
        overlaps_.insert(std::lower_bound(overlaps_.begin(), overlaps_.end(), overlap, byKey),
                         std::move(overlap));
        SendEnter(key);
    }
}

void TriggerContacts::EndAll(const Collider2D& collider) {
    const std::uint64_t order = collider.CreationOrder();
    std::vector<Overlap> ended;
    // Overlaps are taken out first and told afterwards, so a handler that calls back in can
    // neither disturb this erase nor end the same overlap again.
    std::erase_if(overlaps_, [&](const Overlap& overlap) {
        if (overlap.key.first != order && overlap.key.second != order) {
            return false;
        }
        ended.push_back(overlap);
        return true;
    });
    for (const Overlap& overlap : ended) {
        SendExit(overlap);
    }
}

TriggerContacts::Overlap* TriggerContacts::Find(Key key) {
    const auto it = std::find_if(overlaps_.begin(), overlaps_.end(),
                                 [&](const Overlap& overlap) { return overlap.key == key; });
    return it == overlaps_.end() ? nullptr : &*it;
}

std::optional<TriggerContacts::Overlap> TriggerContacts::Remove(Key key) {
    const auto it = std::find_if(overlaps_.begin(), overlaps_.end(),
                                 [&](const Overlap& overlap) { return overlap.key == key; });
    if (it == overlaps_.end()) {
        return std::nullopt;
    }
    Overlap removed = std::move(*it);
    overlaps_.erase(it);
    return removed;
}

void TriggerContacts::SendEnter(Key key) {
    // Handlers may end the overlap under way (by disabling a collider); its exit then goes
    // to the objects that heard the enter, and the rest hear nothing of it.
    const auto enter = [](Component& component, Collider2D& other) {
        ComponentEvents::TriggerEnter(component, other);
    };
    const auto stillAnnounced = [&] { return Find(key) != nullptr; };
    if (Overlap* overlap = Find(key)) {
        // Marked before sending, so that if a handler ends the overlap midway, this side still
        // gets its exit.
        overlap->firstHeard = true;
        // Copied, because handlers may change the list and leave the overlap pointer dangling; for
        // the same reason the second side looks the overlap up anew.
        const Handle<Collider2D> first = overlap->first;
        const Handle<Collider2D> second = overlap->second;
        SendToObject(first, second, enter, stillAnnounced);
    }
    if (Overlap* overlap = Find(key)) {
        overlap->secondHeard = true;
        const Handle<Collider2D> first = overlap->first;
        const Handle<Collider2D> second = overlap->second;
        SendToObject(second, first, enter, stillAnnounced);
    }
}

// Works on an overlap already out of the list, so there is nothing left to cancel and the exit
// goes to the whole object.
void TriggerContacts::SendExit(const Overlap& overlap) {
    const auto exit = [](Component& component, Collider2D& other) {
        ComponentEvents::TriggerExit(component, other);
    };
    const auto always = [] { return true; };
    if (overlap.firstHeard) {
        SendToObject(overlap.first, overlap.second, exit, always);
    }
    if (overlap.secondHeard) {
        SendToObject(overlap.second, overlap.first, exit, always);
    }
}

}  // namespace engine
