/*
 * Builds a reduced copy of the source objects under this one. Capture replaces the previous copy
 * root and places each source by its pose relative to the canvas; CopyTree then copies the visuals
 * and descends through active children, whose local poses carry over unchanged. The handle to the
 * root is what lets the next capture remove this one.
 */
#include "engine/ui/still_picture.h"

#include "bimbop/engine/core/transform.h"
#include "bimbop/engine/core/world.h"
#include "bimbop/engine/log/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace engine {

namespace {

// The search starts at the parent, so a Canvas on the object itself does not count.
const Transform* CanvasAbove(const Transform& transform) {
    for (const Transform* at = transform.Parent(); at != nullptr; at = at->Parent()) {
        if (at->Object().GetComponent<Canvas>() != nullptr) {
            return at;
        }
    }
    return nullptr;
}

}  // namespace

void StillPicture::Capture() {
    const Transform* canvas = CanvasAbove(GetTransform());
    if (canvas == nullptr) {
        Log::Error("StillPicture on '" + Object().Path() + "': the object is under no Canvas");
        return;
    }
    World& world = GetWorld();
    if (SceneObject* old = copies_.Get()) {
        // Hidden at once: the destroy itself waits for the frame's end.
        old->SetActive(false);
        world.Destroy(old);
    }
    SceneObject* root = world.CreateObject("Still", &Object());
    // The reduction sits on the root alone, so everything below it can use plain canvas units.
    root->GetTransform().SetLocalScale({scale, scale, 1});
    copies_ = MakeHandle(root);
    const float canvasScale = canvas->LossyScale().y;
    for (const Handle<SceneObject>& handle : sources) {
        const SceneObject* source = handle.Get();
        // A canvas scale of zero would make the divisions below meaningless, so nothing is copied
        // then.
        if (source == nullptr || !source->ActiveInHierarchy() || canvasScale == 0) {
            continue;
        }
        SceneObject* copy = world.CreateObject(source->Name(), root);
        Transform& placed = copy->GetTransform();
        const Transform& from = source->GetTransform();
        // The canvas-space position becomes an offset from the root, so the canvas origin lands on
        // this object's own origin.
        placed.SetLocalPosition(canvas->InverseTransformPoint(from.Position()));
        placed.SetLocalEulerAngles({0, 0, from.WorldRotationZ() - canvas->WorldRotationZ()});
        const Vector3 lossy = from.LossyScale();
        // Dividing takes out the canvas's own scale, with its y value used for both axes. A source
        // at 3 under a canvas at 2 gets 1.5, which the root's default 0.4 draws at 0.6 canvas
        // units.
        placed.SetLocalScale({lossy.x / canvasScale, lossy.y / canvasScale, 1});
        CopyTree(*source, *copy);
    }
}

void StillPicture::CopyTree(const SceneObject& source, SceneObject& copy) {
    if (const auto* image = source.GetComponent<Image>()) {
        auto* drawn = copy.AddComponent<Image>();
        drawn->SetSprite(image->Sprite());
        drawn->SetShape(image->Shape());
        drawn->SetCornerRadius(image->CornerRadius());
        drawn->SetColor(image->GetColor());
        drawn->SetFillMethod(image->GetFillMethod());
        drawn->SetFillAmount(image->FillAmount());
        drawn->SetSize(image->Size());
        // Images are raycast targets by default, so without this the copies would stop presses.
        drawn->SetRaycastTarget(false);
    }
    if (const auto* text = source.GetComponent<Text>()) {
        auto* drawn = copy.AddComponent<Text>();
        drawn->SetText(text->GetText());
        drawn->SetFontSize(text->FontSize());
        drawn->SetColor(text->GetColor());
        drawn->SetAlignment(text->Alignment());
        drawn->SetSize(text->Size());
    }
    for (const Transform* child : source.GetTransform().Children()) {
        const SceneObject& next = child->Object();
        // The object's own flag is enough, since Capture has checked the source's ancestors and
        // each level down to here was active.
        if (!next.ActiveSelf()) {
            continue;
        }
        SceneObject* made = GetWorld().CreateObject(next.Name(), &copy);
        Transform& placed = made->GetTransform();
        placed.SetLocalPosition(child->LocalPosition());
        placed.SetLocalEulerAngles(child->LocalEulerAngles());
        placed.SetLocalScale(child->LocalScale());
        CopyTree(next, *made);
    }
}

}  // namespace engine
