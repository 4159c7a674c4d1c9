#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace Platform {

// Keeps a root object where it was placed relative to a point of the canvas's edges when the
// screen shows more or less than the canvas (a scale mode of expand or fill) or keeps a safe
// area clear: anchor (0..1 on each axis; [0.5, 1] is the middle of the top edge) is a point
// of what the screen shows (inside the safe area with safeArea), and the object moves by
// as much as that point moved from where it is on the bare canvas. It follows changes of the
// screen in the layout phase of the frame and leaves other moves of the object alone.
class CanvasAnchor : public Component {
  public:
    Vec2 anchor{0.5f, 0.5f};
    bool safeArea = true;

    void OnEnable() override;
    void OnDisable() override;
    void OnEngineTick(TickList list) override;
    // Not placed yet while not a root: becoming one (a move) places it.
    void OnObjectChanged(GameObject& object, ObjectChange change) override;

  private:
    uint64_t version_ = 0;
    bool placed_ = false;
    Vec2 moved_;  // how far it has moved the object so far
};

}  // namespace Platform
