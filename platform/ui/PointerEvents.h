#pragma once

#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace Platform {

class GameObject;

// What the event system knows about a pointer when it calls a handler. Positions are canvas
// pixels (screen pixels are canvas pixels).
struct PointerEventData {
    int pointerId = 0;             // the finger; finger 0 is also the mouse
    Vec2 position;                 // where the pointer is now
    Vec2 pressPosition;            // where it went down
    Vec2 delta;                    // movement since the previous event of this pointer
    Ref<GameObject> pointerPress;  // the raycast target it went down on (may be empty)
    bool dragging = false;
};

// Receives clicks: a press and release over the same raycast target at or below the
// handler's object.
class IPointerClickHandler {
  public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& eventData) = 0;
};

// Receives drags that began on a raycast target at or below the handler's object: begin and
// drag in the frame the pointer first moves far enough, drag at every later move, end at the
// release.
class IDragHandler {
  public:
    virtual ~IDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& eventData) { (void)eventData; }
    virtual void OnDrag(const PointerEventData& eventData) = 0;
    virtual void OnEndDrag(const PointerEventData& eventData) { (void)eventData; }
};

}  // namespace Platform
