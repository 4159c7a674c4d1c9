#include "interactions/InteractionSlideElementDrag.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody2D.h"

namespace VEL::Interactables {

void InteractionSlideElementDrag::Awake() {
    if (autoSetupRigidbody) Platform::SetupKinematicBody(*this);
    follow.SetOrigin(gameObject());
    originTransformPosition = gameObject().localPosition;
}

void InteractionSlideElementDrag::SetInteractibility(bool value) {
    IsInteractable = value;
}

void InteractionSlideElementDrag::ResetElement() {
    IsInteractable = false;
    follow.ResetPosition(gameObject());
}

void InteractionSlideElementDrag::OnBeginDrag(const Platform::PointerEventData& eventData) {
    if (!IsInteractable) return;
    startPosition = gameObject().localPosition;
    follow.Begin(startPosition, Platform::Vec3(eventData.position));
}

void InteractionSlideElementDrag::OnDrag(const Platform::PointerEventData& eventData) {
    if (!IsInteractable) return;
    dragPosition =
        Platform::PointerFollow::OnAxes(follow.Target(Platform::Vec3(eventData.position)),
                                        originTransformPosition, slideHorizontal, slideVertical);
    gameObject().SetLocalPosition(dragPosition);
}

void InteractionSlideElementDrag::OnEndDrag(const Platform::PointerEventData& eventData) {
    (void)eventData;
}

}  // namespace VEL::Interactables
