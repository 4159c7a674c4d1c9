/*
 * Slides an element with the finger in its parent's space. Awake records the resting position,
 * OnBeginDrag anchors the follower, and OnDrag turns each pointer position into a new local one.
 */
#include "interactions/InteractionSlideElementDrag.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody2D.h"

namespace VEL::Interactables {

void InteractionSlideElementDrag::Awake() {
    if (autoSetupRigidbody) Platform::SetupKinematicBody(*this);
    follow.SetOrigin(gameObject());
    originTransformPosition = gameObject().localPosition;
}

void InteractionSlideElementDrag::OnBeginDrag(const Platform::PointerEventData& eventData) {
    if (!IsInteractable) return;
    startPosition = gameObject().localPosition;
    follow.Begin(startPosition, Platform::Vec3(eventData.position));
}

void InteractionSlideElementDrag::OnDrag(const Platform::PointerEventData& eventData) {
    if (!IsInteractable) return;
    // Locked axes take their value from Awake's position, not from the drag's start, so they
    // cannot drift: with origin (2, 5), only slideHorizontal on and a target of (7, 9), the
    // element goes to (7, 5).
    dragPosition =
        Platform::PointerFollow::OnAxes(follow.Target(Platform::Vec3(eventData.position)),
                                        originTransformPosition, slideHorizontal, slideVertical);
    gameObject().SetLocalPosition(dragPosition);
}

}  // namespace VEL::Interactables
