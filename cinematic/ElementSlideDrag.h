#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/PointerFollow.h"

namespace VeltraneCinematic {

// The sliding element of a slide interaction, on an object with a 2D collider and a 2D
// body. While interactable it follows the pointer, keeping the offset it had when the drag
// began, along the free axes only; a locked axis keeps the world coordinate it had at
// set-up.
class ElementSlideDrag : public Platform::DragElementCore {
  public:
    bool slideVertical = true;
    bool slideHorizontal = true;
    bool autoSetupRigidbody = true;

    void Awake() override;

    void InitialSetup();
    void SetOrigin();
    void ResetPosition();

    // Only the current pointer position is used, not the event's data.
    void OnBeginDrag(const Platform::PointerEventData& eventData) override;
    void OnDrag(const Platform::PointerEventData& eventData) override;

  private:
    Platform::Vec3 originTransformPosition;
    Platform::Vec3 dragPosition;
};

}  // namespace VeltraneCinematic
