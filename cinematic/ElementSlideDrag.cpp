#include "cinematic/ElementSlideDrag.h"

#include "cinematic/CinematicSupport.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody2D.h"

namespace VeltraneCinematic {

void ElementSlideDrag::Awake() {
    InitialSetup();
}

void ElementSlideDrag::InitialSetup() {
    if (autoSetupRigidbody) Platform::SetupKinematicBody(*this);
    SetOrigin();
}

void ElementSlideDrag::SetOrigin() {
    const Platform::Vec2 anchored = gameObject().AnchoredPosition();
    originPosition = {anchored.x, anchored.y, 0};
    originTransformPosition = gameObject().WorldPosition();
}

void ElementSlideDrag::ResetPosition() {
    gameObject().SetAnchoredPosition(originPosition.xy());
}

void ElementSlideDrag::SetInteractibility(bool _isInteractable) {
    IsInteractable = _isInteractable;
}

void ElementSlideDrag::ResetElement() {
    IsInteractable = false;
    ResetPosition();
}

void ElementSlideDrag::OnBeginDrag(const Platform::PointerEventData&) {
    if (!IsInteractable) return;
    positionDelta = gameObject().WorldPosition() - Support::PointerPosition(*this);
}

void ElementSlideDrag::OnDrag(const Platform::PointerEventData&) {
    if (!IsInteractable) return;
    dragPosition = Support::PointerPosition(*this) + positionDelta;
    if (!slideHorizontal) dragPosition.x = originTransformPosition.x;
    if (!slideVertical) dragPosition.y = originTransformPosition.y;
    gameObject().SetWorldPosition(dragPosition);
}

void ElementSlideDrag::OnEndDrag(const Platform::PointerEventData&) {}

}  // namespace VeltraneCinematic
