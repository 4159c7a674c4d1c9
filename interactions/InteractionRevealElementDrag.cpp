#include "interactions/InteractionRevealElementDrag.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Trace.h"
#include "platform/media/AudioSource.h"
#include "platform/physics/Rigidbody2D.h"

namespace VEL::Interactables {

void InteractionRevealElementDrag::Awake() {
    if (autoSetupRigidbody) Platform::SetupKinematicBody(*this);
    if (enableDragAudio) {
        auto* player = gameObject().AddComponent<Platform::AudioSource>();
        player->playOnAwake = false;
        player->loop = false;
        player->clip = dragSFX;
        sfxPlayer = player;
    }
    const Platform::Vec2 anchored = gameObject().AnchoredPosition();
    originPosition = {anchored.x, anchored.y, 0};
}

void InteractionRevealElementDrag::SetInteractibility(bool value) {
    IsInteractable = value;
}

void InteractionRevealElementDrag::ResetElement() {
    IsInteractable = false;
    gameObject().SetAnchoredPosition(originPosition.xy());
}

void InteractionRevealElementDrag::OnBeginDrag(const Platform::PointerEventData& eventData) {
    if (!IsInteractable) return;
    startPosition = gameObject().WorldPosition();
    positionDelta = startPosition - Platform::Vec3(eventData.position);
    lastDragPos = startPosition;
}

void InteractionRevealElementDrag::OnDrag(const Platform::PointerEventData& eventData) {
    if (!IsInteractable) return;
    Platform::GameObject& object = gameObject();
    dragStartPos = object.WorldPosition();
    object.SetWorldPosition(Platform::Vec3(eventData.position) + positionDelta);
    const Platform::Vec3 moved = object.WorldPosition();
    dragDelta = (dragStartPos - moved).SqrMagnitude();
    if (dragDelta > dragMagnitudeToCheck && enableDragAudio) {
        Platform::Debug::Log("Drag Delta = " + Platform::FormatNumber(dragDelta));
        Platform::Debug::Log("Drag Mag Check = " + Platform::FormatNumber(dragMagnitudeToCheck));
        if (!sfxPlayer->isPlaying()) sfxPlayer->Play();
    }
    lastDragPos = moved;
}

void InteractionRevealElementDrag::OnEndDrag(const Platform::PointerEventData& eventData) {
    (void)eventData;
}

}  // namespace VEL::Interactables
