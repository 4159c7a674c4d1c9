#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/PointerFollow.h"

namespace VEL::Interactables {

// The element of a slide shot, on an object with a 2D collider and a 2D body. While
// interactable it follows the finger in its parent's space, on the axes it may move along;
// a locked axis keeps the coordinate it had at set-up.
class InteractionSlideElementDrag : public Platform::DragElementCore {
  public:
    bool slideVertical = true;
    bool slideHorizontal = true;
    bool autoSetupRigidbody = true;

    void Awake() override;

    void OnBeginDrag(const Platform::PointerEventData& eventData) override;
    void OnDrag(const Platform::PointerEventData& eventData) override;

  private:
    Platform::Vec3 originTransformPosition;
    Platform::Vec3 startPosition;
    Platform::Vec3 dragPosition;
};

}  // namespace VEL::Interactables
