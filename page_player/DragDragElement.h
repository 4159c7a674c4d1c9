#pragma once

#include "page_player/DragElementBase.h"

namespace Veltrane {

// A drag element of the drag interaction: it moves only along a horizontal and a vertical
// track measured from where it stood at creation (a lever, a drawer). A track of 0 keeps
// that coordinate where it was when the drag began.
class DragDragElement : public DragElementBase {
  public:
    // Length of the horizontal track: positive to the right, negative to the left.
    float maxDragX = 0;
    // Length of the vertical track: positive up, negative down.
    float maxDragY = -5;
    // Editor drawing of the tracks; no effect when running.
    bool showGizmos = false;
    float gizmoSize = 50;

    void SetOrigin() override;

    Platform::Vec3 OriginTransformPosition() const { return originTransformPosition; }

  protected:
    Platform::Vec3 Follow(Platform::Vec3 target) const override;

  private:
    Platform::Vec3 originTransformPosition;
};

}  // namespace Veltrane
