/*
 * Turns a key/value table into a running tween. The public calls differ in the operation name,
 * tween kind, direction and property they pass to StartTable, which reads the table, finds the
 * world's tween system and starts an AxesDriver there. The driver reaches the transform through a
 * getter and setter pair, so the same code moves, scales and rotates. From then on the tween
 * system's steps call Begin once and Apply with the eased progress.
 */
#include "engine/tween/table_tweens.h"

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "bimbop/engine/core/scene_object.h"
#include "bimbop/engine/core/transform.h"
#include "bimbop/engine/core/world.h"
#include "bimbop/engine/tween/tweens.h"

namespace engine {

namespace {

enum class Direction { To, From };

/// One Vector3 property of a transform, read and written whole.
struct Property {
    // Both functions hold a reference to the transform, so they must not be called once its object
    // is gone. The object's token passed to Start guards this: an expired one stops the tween
    // before the driver is called.
    std::function<Vector3()> get;
    std::function<void(Vector3)> set;
};

/// The table's named axes written over `base`.
Vector3 WithNamedAxes(Vector3 base, const TableSettings& settings) {
    // With a base of (5, 6, 7) and a table naming just y as 0, the result is (5, 0, 7): a named
    // zero counts as a value.
    return {settings.x.value_or(base.x), settings.y.value_or(base.y), settings.z.value_or(base.z)};
}

float Lerp(float from, float to, float progress) {
    // Written as a weighted sum so that progress 1 gives exactly `to`; a progress outside 0 to 1
    // carries on past the ends.
    return from * (1 - progress) + to * progress;
}

/// Tweens the named axes of a property between a start and an end; the other axes are
/// read back and written unchanged every frame.
class AxesDriver : public TweenDriver {
  public:
    AxesDriver(Property property, const TableSettings& settings, std::optional<Vector3> from,
               Vector3 to)
        : property_(std::move(property)),
          animateX_(settings.x.has_value()),
          animateY_(settings.y.has_value()),
          animateZ_(settings.z.has_value()),
          from_(from),
          to_(to) {}

    void Begin() override {
        // A to-variant leaves the start empty until now, so it picks up wherever the object stands
        // after the delay; a from-variant already has its start.
        if (!from_) {
            from_ = property_.get();
        }
    }

    void Apply(float progress) override {
        // Read afresh, so a change other code makes to an unnamed axis during the tween survives
        // the write below.
        Vector3 value = property_.get();
        if (animateX_) {
            value.x = Lerp(from_->x, to_.x, progress);
        }
        if (animateY_) {
            value.y = Lerp(from_->y, to_.y, progress);
        }
        if (animateZ_) {
            value.z = Lerp(from_->z, to_.z, progress);
        }
        property_.set(value);
    }

  private:
    Property property_;
    bool animateX_;
    bool animateY_;
    bool animateZ_;
    std::optional<Vector3> from_;
    Vector3 to_;
};

// Scale has no world form to choose: it is always the local scale.
Property ScaleOf(Transform& transform, bool /*local*/) {
    return {[&transform] { return transform.LocalScale(); },
            [&transform](Vector3 value) { transform.SetLocalScale(value); }};
}

Property PositionOf(Transform& transform, bool local) {
    if (local) {
        return {[&transform] { return transform.LocalPosition(); },
                [&transform](Vector3 value) { transform.SetLocalPosition(value); }};
    }
    return {[&transform] { return transform.Position(); },
            [&transform](Vector3 value) { transform.SetPosition(value); }};
}

Property RotationOf(Transform& transform, bool local) {
    if (local) {
        return {[&transform] { return transform.LocalEulerAngles(); },
                [&transform](Vector3 value) { transform.SetLocalEulerAngles(value); }};
    }
    return {[&transform] { return transform.EulerAngles(); },
            [&transform](Vector3 value) { transform.SetEulerAngles(value); }};
}

Tween StartTable(SceneObject& target, const TweenTable& table, std::string_view operation,
                 TweenKind kind, Direction direction, Property (*propertyOf)(Transform&, bool)) {
    const std::optional<TableSettings> settings = ReadTweenTable(table, operation, target);
    if (!settings) {
        return {};
    }
    Tweens* tweens = Tweens::Of(target.GetWorld(), operation, target);
    if (tweens == nullptr) {
        return {};
    }
    Property property = propertyOf(target.GetTransform(), settings->isLocal);
    std::unique_ptr<AxesDriver> driver;
    if (direction == Direction::To) {
        // Axes missing from the table become 0 in this end value, which the driver does not use
        // for them.
        driver = std::make_unique<AxesDriver>(std::move(property), *settings, std::nullopt,
                                              WithNamedAxes(Vector3{}, *settings));
    } else {
        // The original must be read before the start is written, since it is where the tween ends.
        // Setting the start here rather than in Begin shows it during the delay too.
        const Vector3 original = property.get();
        const Vector3 start = WithNamedAxes(original, *settings);
        property.set(start);
        driver = std::make_unique<AxesDriver>(std::move(property), *settings, start, original);
    }
    Tween tween = tweens->Start({&target, target.Token(), &target}, kind, std::move(driver),
                                settings->time, settings->ease);
    // Can follow Start, which queues the tween without advancing it.
    tween.SetDelay(settings->delay);
    if (settings->loopType != LoopType::None) {
        tween.SetLoops(-1, settings->loopType);
    }
    return tween;
}

}  // namespace

Tween ScaleTo(SceneObject& target, const TweenTable& table) {
    return StartTable(target, table, "scale-to", TweenKind::Scale, Direction::To, ScaleOf);
}

Tween ScaleFrom(SceneObject& target, const TweenTable& table) {
    return StartTable(target, table, "scale-from", TweenKind::Scale, Direction::From, ScaleOf);
}

Tween MoveTo(SceneObject& target, const TweenTable& table) {
    return StartTable(target, table, "move-to", TweenKind::Move, Direction::To, PositionOf);
}

Tween MoveFrom(SceneObject& target, const TweenTable& table) {
    return StartTable(target, table, "move-from", TweenKind::Move, Direction::From, PositionOf);
}

Tween RotateTo(SceneObject& target, const TweenTable& table) {
    return StartTable(target, table, "rotate-to", TweenKind::Rotate, Direction::To, RotationOf);
}

Tween RotateFrom(SceneObject& target, const TweenTable& table) {
    return StartTable(target, table, "rotate-from", TweenKind::Rotate, Direction::From, RotationOf);
}

}  // namespace engine
