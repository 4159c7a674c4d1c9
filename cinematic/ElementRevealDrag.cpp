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
    if (enableDragAudio) {
        auto* source = gameObject().AddComponent<Platform::AudioSource>();
        source->playOnAwake = false;
        source->loop = false;
        source->clip = dragSFX;
        sfxPlayer = source;
    }
    SetOrigin();
}

void ElementRevealDrag::SetOrigin() {
    const Platform::Vec2 anchored = gameObject().AnchoredPosition();
    originPosition = {anchored.x, anchored.y, 0};
}

void ElementRevealDrag::ResetPosition() {
    gameObject().SetAnchoredPosition(originPosition.xy());
}

void ElementRevealDrag::SetInteractibility(bool _isInteractable) {
    IsInteractable = _isInteractable;
}

void ElementRevealDrag::ResetElement() {
    IsInteractable = false;
    ResetPosition();
}

void ElementRevealDrag::OnBeginDrag(const Platform::PointerEventData&) {
    if (!IsInteractable) return;
    positionDelta = gameObject().WorldPosition() - Support::PointerPosition(*this);
}

void ElementRevealDrag::OnDrag(const Platform::PointerEventData&) {
    if (!IsInteractable) return;
    Platform::GameObject& object = gameObject();
    dragStartPos = object.WorldPosition();
    object.SetWorldPosition(Support::PointerPosition(*this) + positionDelta);
    dragDelta = (dragStartPos - object.WorldPosition()).SqrMagnitude();
    if (dragDelta > dragMagnitudeToCheck && enableDragAudio) {
        Platform::Debug::Log("Drag Delta = " + Platform::FormatNumber(dragDelta));
        Platform::Debug::Log("Drag Mag Check = " + Platform::FormatNumber(dragMagnitudeToCheck));
        if (!sfxPlayer->isPlaying()) sfxPlayer->Play();
    }
}

void ElementRevealDrag::OnEndDrag(const Platform::PointerEventData&) {}

}  // namespace VeltraneCinematic
