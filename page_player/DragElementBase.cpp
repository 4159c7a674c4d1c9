/*
 * Turns pointer events into movement: the begin event records where element and finger stand, and
 * each drag event passes the resulting target through the overridable Follow before moving.
 */
#include "page_player/DragElementBase.h"

#include "platform/core/GameObject.h"

namespace Veltrane {

using Platform::Vec3;

void DragElementBase::Awake() {
    SetOrigin();
}

void DragElementBase::SetOrigin() {
    follow.SetOrigin(gameObject());
}

void DragElementBase::ResetPosition() {
    follow.ResetPosition(gameObject());
}

void DragElementBase::OnBeginDrag(const Platform::PointerEventData& eventData) {
    if (!IsInteractable) return;
    // Kept as a member because a derived Follow may hold an axis at this value.
    startPosition = gameObject().WorldPosition();
    follow.Begin(startPosition, Vec3(eventData.position));
}

void DragElementBase::OnDrag(const Platform::PointerEventData& eventData) {
    if (!IsInteractable) return;
    gameObject().SetWorldPosition(Follow(follow.Target(Vec3(eventData.position))));
}

Vec3 DragElementBase::Follow(Vec3 target) const {
    return target;
}

}  // namespace Veltrane
