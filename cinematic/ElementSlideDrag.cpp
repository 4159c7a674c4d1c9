/*
 * Moves a slide element with the pointer while it is interactable, using the offset stored by
 * OnBeginDrag. SetOrigin records the position that locked axes are held to.
 */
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
    follow.SetOrigin(gameObject());
    originTransformPosition = gameObject().WorldPosition();
}

void ElementSlideDrag::ResetPosition() {
    follow.ResetPosition(gameObject());
}

void ElementSlideDrag::OnBeginDrag(const Platform::PointerEventData&) {
    if (!IsInteractable) return;
    follow.Begin(gameObject().WorldPosition(), Support::PointerPosition(*this));
}

void ElementSlideDrag::OnDrag(const Platform::PointerEventData&) {
    if (!IsInteractable) return;
    // With only slideVertical set, an origin of (100, 50) and a target of (130, 90), the element
    // goes to (100, 90).
    dragPosition =
        Platform::PointerFollow::OnAxes(follow.Target(Support::PointerPosition(*this)),
                                        originTransformPosition, slideHorizontal, slideVertical);
    gameObject().SetWorldPosition(dragPosition);
}

}  // namespace VeltraneCinematic
