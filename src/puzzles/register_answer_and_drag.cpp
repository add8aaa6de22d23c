/*
 * Binds the answer, drag and steering components to the strings by which scenes refer to them. One
 * helper fills the component registry it is given with types and their settable fields, and the
 * other fills the process-wide operation registry with methods that bindings call by name. The
 * public function at the end runs both, fields first. A renamed member needs only its pointer
 * changed here; changing a string breaks the scenes that use it.
 */
#include "puzzles/register_answer_and_drag.h"

#include "engine/core/operations.h"
#include "engine/scene/component_registry.h"
#include "engine/ui/image.h"
#include "puzzles/anim_answer.h"
#include "puzzles/choice_correct.h"
#include "puzzles/control_moves.h"
#include "puzzles/count_object.h"
#include "puzzles/drag_object.h"
#include "puzzles/testawien.h"

namespace bimbop {

namespace {

void RegisterFields(engine::ComponentRegistry& registry) {
    registry.Register<AnimAnswer>()
        .Field("Tick", &AnimAnswer::Tick)
        .Field("Cross", &AnimAnswer::Cross);
    // The leading underscores belong to the names scenes use, so they stay in the strings too.
    registry.Register<ChoiceCorrect>()
        .Field("correctAns", &ChoiceCorrect::correctAns)
        .Field("_rotate", &ChoiceCorrect::_rotate)
        .Field("_scale", &ChoiceCorrect::_scale);
    registry.Register<CountObject>()
        .Field("totalCount", &CountObject::totalCount)
        .Field("answer", &CountObject::answer)
        .Field("txtCount", &CountObject::txtCount)
        .Field("count", &CountObject::count);
    // Pointer state such as the drag flag and the grab offset is private to the component and is
    // not offered to scenes.
    registry.Register<DragObject>()
        .Field("xmin", &DragObject::xmin)
        .Field("xmax", &DragObject::xmax)
        .Field("ymin", &DragObject::ymin)
        .Field("ymax", &DragObject::ymax)
        .Field("notSamePos", &DragObject::notSamePos)
        .Field("notSameScale", &DragObject::notSameScale)
        .Field("isCenter", &DragObject::isCenter)
        .Setter<std::vector<engine::Binding>>(
            "onDropped", [](DragObject& drag, std::vector<engine::Binding> calls) {
                // The list arrives by value and is moved in, replacing whatever bindings the piece
                // had instead of adding to them.
                drag.onDropped = std::move(calls);
            });
    // No scene fields: the type is registered so that a scene can place it and bind its operation.
    registry.Register<testawien>();
    registry.Register<control_moves>()
        .Field("moving_obj", &control_moves::moving_obj)
        .Field("speed", &control_moves::speed);
}

void RegisterOperations(engine::OperationRegistry& operations) {
    // The bound name is shorter than the method's, so searching the code for ScaleAnimObject will
    // not find the scenes that use it.
    operations.Register("ScaleAnim", &AnimAnswer::ScaleAnimObject);
    // A picture that changes with the puzzle: a binding names the image and the new sprite.
    operations.Register("SetSprite", &engine::Image::SetSprite);
    operations.Register("CheckAnswer", &ChoiceCorrect::CheckAnswer);
    operations.Register("AddCount", &CountObject::AddCount);
    operations.Register("SubCount", &CountObject::SubCount);
    operations.Register("Clear", &CountObject::Clear);
    // The same name is registered above for ChoiceCorrect. The two entries differ in the class of
    // the method pointer, so the name alone does not identify a method.
    operations.Register("CheckAnswer", &CountObject::CheckAnswer);
    operations.Register("CheckStringAnswer", &CountObject::CheckStringAnswer);
    operations.Register("BeganDrag", &DragObject::BeganDrag);
    operations.Register("ObjectDrag", &DragObject::ObjectDrag);
    operations.Register("RayCastHitCheck", &DragObject::RayCastHitCheck);
    operations.Register("RayCastHitCheckDir", &DragObject::RayCastHitCheckDir);
    operations.Register("WrongEventTrigger", &DragObject::WrongEventTrigger);
    operations.Register("WrongAlways", &DragObject::WrongAlways);
    // This name is a method of testawien, not the DragObject component whose operations are listed
    // above.
    operations.Register("DragObject", &testawien::DragObject);
    operations.Register("ClickedObject", &control_moves::ClickedObject);
    operations.Register("UnClickedObject", &control_moves::UnClickedObject);
    operations.Register("MouseDownClick", &control_moves::MouseDownClick);
}

}  // namespace

void RegisterAnswerAndDragComponents(engine::ComponentRegistry& registry) {
    RegisterFields(registry);
    RegisterOperations(engine::OperationRegistry::Instance());
}

}  // namespace bimbop
