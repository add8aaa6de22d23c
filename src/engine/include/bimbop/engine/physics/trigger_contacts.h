#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "bimbop/engine/core/handle.h"

namespace engine {

class Collider2D;

/// The trigger overlaps announced so far. Turns each report of the pairs that touch into
/// exit and enter calls (OnTriggerExit2D / OnTriggerEnter2D) to every component of both
/// objects, once per start and once per end of an overlap. Handlers may enable, disable or
/// destroy colliders: an object hears the exit of an overlap only if it heard the enter.
class TriggerContacts {
  public:
    /// Two colliders that touch.
    struct Pair {
        /// One of the colliders, in either order; must not be nullptr.
        Collider2D* a;
        /// The other collider; must not be nullptr.
        Collider2D* b;
    };

    /// Calls exit for announced overlaps missing from `touching`, then enter for new ones, in
    /// creation order of the colliders. A new pair is skipped when `takesPart` no longer
    /// accepts one of its colliders by its turn.
    void Update(const std::vector<Pair>& touching,
                const std::function<bool(const Collider2D&)>& takesPart);
    /// Calls exit for every announced overlap of `collider` and forgets them.
    void EndAll(const Collider2D& collider);
    /// Forgets every overlap without any call.
    void Clear() { overlaps_.clear(); }

  private:
    struct Key {
        std::uint64_t first;
        std::uint64_t second;
        auto operator<=>(const Key&) const = default;
    };
    struct Overlap {
        Key key;
        Handle<Collider2D> first;
        Handle<Collider2D> second;
        bool firstHeard = false;
        bool secondHeard = false;
    };

    static Overlap MakeOverlap(Collider2D& a, Collider2D& b);
    Overlap* Find(Key key);
    std::optional<Overlap> Remove(Key key);
    void SendEnter(Key key);
    static void SendExit(const Overlap& overlap);

    std::vector<Overlap> overlaps_;  // ordered by key
};

}  // namespace engine
