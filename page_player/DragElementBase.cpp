#include "page_player/DragElementBase.h"

#include "platform/core/GameObject.h"

namespace Veltrane {

using Platform::Vec3;

void DragElementBase::Awake() {
    SetOrigin();
}

void DragElementBase::SetOrigin() {
    const Platform::Vec2 anchored = gameObject().AnchoredPosition();
    originPosition = Vec3(anchored.x, anchored.y, 0);
}

void DragElementBase::ResetPosition() {
    gameObject().SetAnchoredPosition({originPosition.x, originPosition.y});
}

void DragElementBase::SetInteractibility(bool _isInteractable) {
    IsInteractable = _isInteractable;
}

void DragElementBase::ResetElement() {
    IsInteractable = false;
    ResetPosition();
}

void DragElementBase::OnBeginDrag(const Platform::PointerEventData& eventData) {
    if (!IsInteractable) return;
    startPosition = gameObject().WorldPosition();
    positionDelta = startPosition - Vec3(eventData.position);
}

void DragElementBase::OnDrag(const Platform::PointerEventData& eventData) {
    if (!IsInteractable) return;
    gameObject().SetWorldPosition(Follow(Vec3(eventData.position) + positionDelta));
}

void DragElementBase::OnEndDrag(const Platform::PointerEventData& eventData) {
    (void)eventData;
}

Vec3 DragElementBase::Follow(Vec3 target) const {
    return target;
}

}  // namespace Veltrane
