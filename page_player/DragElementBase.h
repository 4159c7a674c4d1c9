#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/PointerFollow.h"

namespace Veltrane {

// What the drag elements of the drag and reveal interactions share: an element on the overlay
// canvas (pointer pixels are world positions) that follows the finger while its interaction
// is active, keeping the point where the finger took it under the finger, and that can be put
// back where it stood at creation.
class DragElementBase : public Platform::DragElementCore {
  public:
    void Awake() override;

    // Remembers the creation layout (run from the creation callback).
    virtual void SetOrigin();
    void ResetPosition();

    void OnBeginDrag(const Platform::PointerEventData& eventData) override;
    void OnDrag(const Platform::PointerEventData& eventData) override;

  protected:
    // Where the element goes when the finger would put it at `target`.
    virtual Platform::Vec3 Follow(Platform::Vec3 target) const;

    Platform::Vec3 startPosition;
};

}  // namespace Veltrane
