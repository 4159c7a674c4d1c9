/*
 * Moves a reveal cover with the pointer while it is interactable. OnBeginDrag stores the grip
 * offset in follow, and OnDrag uses it to place the object and measure the step. InitialSetup
 * records the origin that ResetPosition relies on.
 */
#include "cinematic/ElementRevealDrag.h"

#include "cinematic/CinematicSupport.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Trace.h"
#include "platform/media/AudioSource.h"
#include "platform/physics/Rigidbody2D.h"

namespace VeltraneCinematic {

void ElementRevealDrag::Awake() {
    InitialSetup();
}

void ElementRevealDrag::InitialSetup() {
    if (autoSetupRigidbody) Platform::SetupKinematicBody(*this);
    if (enableDragAudio) sfxPlayer = Platform::AddDragSound(gameObject(), dragSFX);
    SetOrigin();
}

void ElementRevealDrag::SetOrigin() {
    follow.SetOrigin(gameObject());
}

void ElementRevealDrag::ResetPosition() {
    follow.ResetPosition(gameObject());
}

void ElementRevealDrag::OnBeginDrag(const Platform::PointerEventData&) {
    if (!IsInteractable) return;
    follow.Begin(gameObject().WorldPosition(), Support::PointerPosition(*this));
}

void ElementRevealDrag::OnDrag(const Platform::PointerEventData&) {
    if (!IsInteractable) return;
    Platform::GameObject& object = gameObject();
    dragStartPos = object.WorldPosition();
    object.SetWorldPosition(follow.Target(Support::PointerPosition(*this)));
    // The old position must be saved before the move, or the difference would be zero. A step of 3
    // by 4 pixels gives 9 + 16 = 25.
    dragDelta = (dragStartPos - object.WorldPosition()).SqrMagnitude();
    if (enableDragAudio) Platform::DragSoundStep(sfxPlayer, dragDelta, dragMagnitudeToCheck);
}

}  // namespace VeltraneCinematic
