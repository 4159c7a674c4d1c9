#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Value.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/PointerFollow.h"

namespace Platform {
class AudioSource;
}

namespace VEL::Interactables {

// A covering picture of a drag-to-reveal shot, on an object with a 2D collider and a 2D
// body. While interactable it follows the finger in world space, keeping its offset from the
// finger; a fast drag step can start a scraping sound.
class InteractionRevealElementDrag : public Platform::DragElementCore {
  public:
    bool autoSetupRigidbody = true;
    bool enableDragAudio = false;
    Platform::AudioClipPtr dragSFX;
    // Threshold for the squared distance moved in one drag step.
    float dragMagnitudeToCheck = 25;

    void Awake() override;

    void OnBeginDrag(const Platform::PointerEventData& eventData) override;
    void OnDrag(const Platform::PointerEventData& eventData) override;

    float DragDelta() const { return dragDelta; }

  private:
    Platform::Vec3 startPosition;
    Platform::Vec3 dragStartPos;
    Platform::Vec3 lastDragPos;
    float dragDelta = 0;
    Platform::Ref<Platform::AudioSource> sfxPlayer;
};

}  // namespace VEL::Interactables
