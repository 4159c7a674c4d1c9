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

namespace VeltraneCinematic {

// A cover of a reveal interaction, on an object with a 2D collider and a 2D body. While
// interactable it follows the pointer, keeping the offset it had when the drag began; a
// drag step longer than the threshold can start a drag sound.
class ElementRevealDrag : public Platform::DragElementCore {
  public:
    bool autoSetupRigidbody = true;
    bool enableDragAudio = false;
    Platform::AudioClipPtr dragSFX;
    // Threshold for the squared length of one drag step (25 = 5 pixels).
    float dragMagnitudeToCheck = 25;

    void Awake() override;

    void InitialSetup();
    void SetOrigin();
    void ResetPosition();

    // Only the current pointer position is used, not the event's data.
    void OnBeginDrag(const Platform::PointerEventData& eventData) override;
    void OnDrag(const Platform::PointerEventData& eventData) override;

    float DragDelta() const { return dragDelta; }

  private:
    Platform::Vec3 dragStartPos;
    float dragDelta = 0;
    Platform::Ref<Platform::AudioSource> sfxPlayer;
};

}  // namespace VeltraneCinematic
