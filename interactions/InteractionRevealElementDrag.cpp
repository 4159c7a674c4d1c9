/*
 * Moves a covering picture with the finger in world space and measures each step for the scraping
 * sound. Awake prepares the body, the sound and the follower, and OnBeginDrag fixes the start from
 * which OnDrag's targets follow. Both drag handlers do nothing while the element is inert.
 */
#include "interactions/InteractionRevealElementDrag.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Trace.h"
#include "platform/media/AudioSource.h"
#include "platform/physics/Rigidbody2D.h"

namespace VEL::Interactables {

void InteractionRevealElementDrag::Awake() {
    if (autoSetupRigidbody) Platform::SetupKinematicBody(*this);
    // The player is made only here, so enableDragAudio has to be set before Awake.
    if (enableDragAudio) sfxPlayer = Platform::AddDragSound(gameObject(), dragSFX);
    follow.SetOrigin(gameObject());
}

void InteractionRevealElementDrag::OnBeginDrag(const Platform::PointerEventData& eventData) {
    if (!IsInteractable) return;
    startPosition = gameObject().WorldPosition();
    follow.Begin(startPosition, Platform::Vec3(eventData.position));
    lastDragPos = startPosition;
}

void InteractionRevealElementDrag::OnDrag(const Platform::PointerEventData& eventData) {
    if (!IsInteractable) return;
    Platform::GameObject& object = gameObject();
    dragStartPos = object.WorldPosition();
    object.SetWorldPosition(follow.Target(Platform::Vec3(eventData.position)));
    const Platform::Vec3 moved = object.WorldPosition();
    // The distance stays squared: a step of 3 by 4 units gives 25, equal to the default
    // dragMagnitudeToCheck.
    dragDelta = (dragStartPos - moved).SqrMagnitude();
    if (enableDragAudio) Platform::DragSoundStep(sfxPlayer, dragDelta, dragMagnitudeToCheck);
    lastDragPos = moved;
}

}  // namespace VEL::Interactables
