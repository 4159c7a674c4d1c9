#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/ui/PointerEvents.h"

namespace Platform {

// What a dragged element keeps to follow the pointer: where it stood at set-up (its anchored
// position, where a reset puts it back) and, from the drag's start, its offset from the
// pointer, so that the point where the finger took it stays under the finger.
struct PointerFollow {
    Vec3 origin;  // the anchored position at set-up (z 0)
    Vec3 offset;  // the element's position minus the pointer's when the drag began

    void SetOrigin(const GameObject& object) {
        const Vec2 anchored = object.AnchoredPosition();
        origin = {anchored.x, anchored.y, 0};
    }
    void ResetPosition(GameObject& object) const { object.SetAnchoredPosition(origin.xy()); }
    void Begin(Vec3 element, Vec3 pointer) { offset = element - pointer; }
    // Where the element goes with the pointer at `pointer`.
    Vec3 Target(Vec3 pointer) const { return pointer + offset; }
    // `target` with the axes it may not move along kept at `fixed`'s coordinates.
    static Vec3 OnAxes(Vec3 target, Vec3 fixed, bool horizontal, bool vertical) {
        if (!horizontal) target.x = fixed.x;
        if (!vertical) target.y = fixed.y;
        return target;
    }
};

// What every drag element of the players shares: a component the pointer drags while it is
// interactable, following it with a PointerFollow, which a reset makes inert and puts back
// where it stood at set-up. Each element adds how it follows and what it reports.
class DragElementCore : public Component, public IDragHandler {
  public:
    void SetInteractibility(bool isInteractable) { IsInteractable = isInteractable; }
    // Inert again, back at the anchored position it had at set-up.
    void ResetElement() {
        IsInteractable = false;
        follow.ResetPosition(gameObject());
    }
    // The drag's start and its steps move the element; its end does nothing.
    void OnEndDrag(const PointerEventData&) override {}

    bool Interactable() const { return IsInteractable; }

  protected:
    bool IsInteractable = false;
    PointerFollow follow;
};

}  // namespace Platform
