/*
 * Works out where to let go of the pieces a level's solution drags, so that drops which must count
 * and one which must miss can be tried, and checks how far pieces can be dragged. SolutionDrops
 * cuts the solution at each drag onto an object, and DropPlaces turns one such drop into pointer
 * places, using the objects as they stand in the world at that moment. PieceBoundsProblems needs
 * no solution: it walks the level and tests the area each draggable picture can sweep. All of it
 * compares upright boxes in world units, and failures come back as lines of text.
 */
#include "app/level_checker/level_drop_check.h"

#include <cmath>
#include <functional>
#include <optional>
#include <sstream>

#include "engine/physics/box_collider_2d.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "puzzles/drag_object.h"

namespace app {

namespace {

using engine::SceneObject;
using engine::Vector2;

// The 9:16 screen in world units: the camera shows 10 units of height.
constexpr float kScreenHalfWidth = 2.8125f;
// The half width above follows from this one, 5 * 9 / 16 = 2.8125, so the two must change
// together.
constexpr float kScreenHalfHeight = 5.0f;
// An edge drop lets go with this share of the way from the picture's centre to that edge over
// the target's centre: the edge itself just past it.
constexpr float kEdgeReach = 0.9f;
// World units between the piece's picture and the target's in a drop beside it.
constexpr float kBesideGap = 0.3f;
// Room for rounding when a place is compared with the bounds.
constexpr float kSlack = 1e-3f;

/// An axis-aligned box in world units, by its centre and half size.
struct Box {
    Vector2 centre;
    // Zero for a bare point. Overlaps compares strictly, so boxes that only touch along an edge do
    // not overlap.
    Vector2 half;
    bool Overlaps(const Box& other) const {
        return std::abs(centre.x - other.centre.x) < half.x + other.half.x &&
               std::abs(centre.y - other.centre.y) < half.y + other.half.y;
    }
};

// The size is scaled by the object's whole chain of parents. A mirrored object has a negative
// scale, and without the abs its half size would turn negative and upset every comparison: size 2
// x 1 at scale (-1.5, 1) gives half sizes 0.75 * 2 = 1.5 and 0.5. Rotation is not taken into
// account.
Box WorldBox(const SceneObject& object, Vector2 size) {
    const engine::Transform& transform = object.GetTransform();
    const engine::Vector3 scale = transform.LossyScale();
    return {transform.Position().XY(),
            {std::abs(size.x * scale.x) / 2, std::abs(size.y * scale.y) / 2}};
}

std::optional<Box> PictureBox(const SceneObject& object) {
    if (const auto* image = object.GetComponent<engine::Image>()) {
        return WorldBox(object, image->Size());
    }
    return std::nullopt;
}

/// The target's picture, else its collider, else its point.
Box TargetBox(const SceneObject& target) {
    if (std::optional<Box> picture = PictureBox(target)) {
        return *picture;
    }
    if (const auto* collider = target.GetComponent<engine::BoxCollider2D>()) {
        return WorldBox(target, collider->Size());
    }
    // With no size to go by, the half size stays zero, so a drop beside the target is measured
    // from this point.
    return {target.GetTransform().Position().XY(), {}};
}

// Takes the pointer's place, not the picture's box: the piece's limits bound the pointer, and a
// place exactly on a limit counts as reachable.
bool Reachable(const bimbop::DragObject& piece, Vector2 to) {
    return to.x >= piece.xmin - kSlack && to.x <= piece.xmax + kSlack &&
           to.y >= piece.ymin - kSlack && to.y <= piece.ymax + kSlack;
}

// The whole picture must fit, not just its centre: centre x 2 with half width 1 reaches 3, past
// 2.8125, and fails.
bool OnScreen(Box picture) {
    return std::abs(picture.centre.x) + picture.half.x <= kScreenHalfWidth + kSlack &&
           std::abs(picture.centre.y) + picture.half.y <= kScreenHalfHeight + kSlack;
}

std::string Point(Vector2 at) {
    std::ostringstream text;
    // Three significant digits, not three decimals: 2.8125 prints as 2.81.
    text.precision(3);
    text << "(" << at.x << ", " << at.y << ")";
    return text.str();
}

/// True when the piece is dragged by a finger: its event trigger moves it on a drag.
bool Dragged(const SceneObject& object) {
    const auto* trigger = object.GetComponent<engine::EventTrigger>();
    if (trigger == nullptr) {
        return false;
    }
    for (const engine::Binding& call : trigger->Bindings(engine::PointerEventType::Drag)) {
        if (call.operation == "ObjectDrag") {
            return true;
        }
    }
    return false;
}

void ForEachInTree(const SceneObject& object,
                   const std::function<void(const SceneObject&)>& visit) {
    // The object itself comes first, then its children, whether or not they are active.
    visit(object);
    for (const engine::Transform* child : object.GetTransform().Children()) {
        ForEachInTree(child->Object(), visit);
    }
}

}  // namespace

std::vector<SolutionDrop> SolutionDrops(const engine::LevelSolution& solution) {
    std::vector<SolutionDrop> drops;
    for (std::size_t at = 0; at < solution.lines.size(); ++at) {
        std::istringstream words(solution.lines[at]);
        std::string command;
        std::string piece;
        std::string target;
        // A line with fewer than three words leaves target empty, which the test below skips.
        words >> command >> piece >> target;
        // A world point ("1.2,-3.2") has a comma; an object path never does.
        if (command != "drag" || target.empty() || target.find(',') != std::string::npos) {
            continue;
        }
        const auto line = solution.lines.begin() + static_cast<std::ptrdiff_t>(at);
        // The drag line itself goes into neither part, so a caller can play the lines before it,
        // make its own drop, then play the rest. For "tap A", "drag B C", "drag D E", the first
        // drop has "tap A" before it and "drag D E" after.
        drops.push_back(
            {{solution.lines.begin(), line}, piece, target, {line + 1, solution.lines.end()}});
    }
    return drops;
}

std::vector<DropPlace> DropPlaces(const engine::World& world, const SolutionDrop& drop,
                                  std::vector<std::string>& problems) {
    std::vector<DropPlace> places;
    const SceneObject* pieceObject = world.Find(drop.piece);
    const SceneObject* targetObject = world.Find(drop.target);
    const auto* piece = pieceObject ? pieceObject->GetComponent<bimbop::DragObject>() : nullptr;
    const std::optional<Box> picture = pieceObject ? PictureBox(*pieceObject) : std::nullopt;
    // Checked before anything is dereferenced; the caller gets a problem and an empty list.
    if (piece == nullptr || targetObject == nullptr || !picture) {
        problems.push_back("a drop of '" + drop.piece + "' on '" + drop.target +
                           "': no dragged piece with a picture, or no target, to test it with");
        return places;
    }
    // The pivot's place relative to the picture's centre.
    const Vector2 pivot = pieceObject->GetTransform().Position().XY() - picture->centre;
    const Box target = TargetBox(*targetObject);
    const Vector2 centre = targetObject->GetTransform().Position().XY();
    const std::string name = "'" + drop.target + "'";
    struct Edge {
        const char* name;
        Vector2 towards;
    };
    for (const Edge edge : {Edge{"left", {-1, 0}}, Edge{"right", {1, 0}}, Edge{"top", {0, 1}},
                            Edge{"bottom", {0, -1}}}) {
        const Vector2 reach{edge.towards.x * picture->half.x, edge.towards.y * picture->half.y};
        // Moving the piece away from the named edge brings that edge over the target. With a half
        // width of 1 and the target at x = 0, the left edge's drop is at x = 0.9, which puts that
        // edge at -0.1, just past the centre.
        const Vector2 to = centre - reach * kEdgeReach + pivot;
        const std::string what = std::string("with its ") + edge.name + " edge over " + name;
        if (!Reachable(*piece, to)) {
            problems.push_back("'" + drop.piece + "': its bounds keep the pointer from " +
                               Point(to) + ", the drop " + what);
            // One unreachable edge does not stop the other edges from being tried.
            continue;
        }
        places.push_back({what, to, true});
    }
    struct Side {
        const char* name;
        Vector2 away;
    };
    // The order is a preference: the first side that is both within the piece's bounds and on
    // screen is used, and the rest are not tried.
    for (const Side side : {Side{"right of", {1, 0}}, Side{"left of", {-1, 0}},
                            Side{"below", {0, -1}}, Side{"above", {0, 1}}}) {
        // Half sizes plus the gap separate the pictures: 0.5 + 1 + 0.3 puts the centres 1.8 apart.
        const Vector2 apart{side.away.x * (target.half.x + picture->half.x + kBesideGap),
                            side.away.y * (target.half.y + picture->half.y + kBesideGap)};
        const Box beside{target.centre + apart, picture->half};
        if (Reachable(*piece, beside.centre + pivot) && OnScreen(beside)) {
            places.push_back({std::string("beside it (") + side.name + " " + name + ")",
                              beside.centre + pivot, false});
            return places;
        }
    }
    problems.push_back("'" + drop.piece + "': its bounds leave no place on screen beside " + name +
                       " to test a missed drop with");
    // The edge drops found above are still returned.
    return places;
}

std::vector<std::string> PieceBoundsProblems(const SceneObject& level) {
    // Stays empty when no direct child named "Question" has a text, and the overlap test is then
    // skipped.
    std::optional<Box> question;
    for (const engine::Transform* child : level.GetTransform().Children()) {
        if (child->Object().Name() == "Question") {
            if (const auto* text = child->Object().GetComponent<engine::Text>()) {
                question = WorldBox(child->Object(), text->Size());
            }
        }
    }
    std::vector<std::string> problems;
    ForEachInTree(level, [&](const SceneObject& object) {
        const auto* piece = object.GetComponent<bimbop::DragObject>();
        const std::optional<Box> picture = PictureBox(object);
        if (piece == nullptr || !picture || !Dragged(object)) {
            return;
        }
        const Vector2 pivot = object.GetTransform().Position().XY() - picture->centre;
        // Every place the picture can take with the pointer clamped, grabbed at the pivot.
        const Box reach{
            Vector2{(piece->xmin + piece->xmax) / 2, (piece->ymin + piece->ymax) / 2} - pivot,
            Vector2{(piece->xmax - piece->xmin) / 2, (piece->ymax - piece->ymin) / 2} +
                picture->half};
        if (!OnScreen(reach)) {
            problems.push_back("'" + object.Path() +
                               "': its bounds let its picture leave the screen (it reaches " +
                               Point(reach.centre - reach.half) + " to " +
                               Point(reach.centre + reach.half) + "; the screen is " +
                               Point({-kScreenHalfWidth, -kScreenHalfHeight}) + " to " +
                               Point({kScreenHalfWidth, kScreenHalfHeight}) + ")");
        }
        // Tested apart from the screen, so one piece can be reported for both.
        if (question && reach.Overlaps(*question)) {
            problems.push_back("'" + object.Path() +
                               "': its bounds let its picture cover the question");
        }
    });
    return problems;
}

}  // namespace app
