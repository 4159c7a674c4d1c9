#include "page_player/DragDragElement.h"

#include "platform/core/GameObject.h"

namespace Veltrane {

namespace {

// One axis of the track: within [origin, origin + length] (in either direction), or the
// coordinate the drag began with when the track is 0.
float OnTrack(float value, float origin, float length, float dragStart) {
    if (length > 0) return Platform::Clamp(value, origin, origin + length);
    if (length < 0) return Platform::Clamp(value, origin + length, origin);
    return dragStart;
}

}  // namespace

void DragDragElement::SetOrigin() {
    DragElementBase::SetOrigin();
    originTransformPosition = gameObject().WorldPosition();
}

Platform::Vec3 DragDragElement::Follow(Platform::Vec3 target) const {
    return {OnTrack(target.x, originTransformPosition.x, maxDragX, startPosition.x),
            OnTrack(target.y, originTransformPosition.y, maxDragY, startPosition.y), target.z};
}

}  // namespace Veltrane
