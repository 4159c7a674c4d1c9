#include "interactions/InteractionSlideElementDrag.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody2D.h"

namespace VEL::Interactables {

void InteractionSlideElementDrag::Awake() {
    if (autoSetupRigidbody) Platform::SetupKinematicBody(*this);
    const Platform::Vec2 anchored = gameObject().AnchoredPosition();
    originPosition = {anchored.x, anchored.y, 0};
    originTransformPosition = gameObject().localPosition;
}

void InteractionSlideElementDrag::SetInteractibility(bool value) {
    IsInteractable = value;
}

void InteractionSlideElementDrag::ResetElement() {
    IsInteractable = false;
    gameObject().SetAnchoredPosition(originPosition.xy());
}

void InteractionSlideElementDrag::OnBeginDrag(const Platform::PointerEventData& eventData) {
    if (!IsInteractable) return;
    startPosition = gameObject().localPosition;
    positionDelta = startPosition - Platform::Vec3(eventData.position);
}

void InteractionSlideElementDrag::OnDrag(const Platform::PointerEventData& eventData) {
    if (!IsInteractable) return;
    dragPosition = Platform::Vec3(eventData.position) + positionDelta;
    if (!slideHorizontal) dragPosition.x = originTransformPosition.x;
    if (!slideVertical) dragPosition.y = originTransformPosition.y;
    gameObject().localPosition = dragPosition;
}

void InteractionSlideElementDrag::OnEndDrag(const Platform::PointerEventData& eventData) {
    (void)eventData;
}

}  // namespace VEL::Interactables
