#include "platform/ui/ScrollRect.h"

#include "platform/ui/LayoutGroup.h"

namespace Platform {

float ScrollRect::ScrollRange() const {
    const GameObject* c = content.Get();
    if (!c) return 0;
    const float range = c->WorldRect().size.y - gameObject().WorldRect().size.y;
    return range > 0 ? range : 0;
}

void ScrollRect::PlaceContent() {
    // An empty content field leaves nothing to place; it is not an error every frame.
    GameObject* c = content.Get();
    if (!c || gameObject().IsDescendantOf(c)) return;  // the content cannot hold the view
    if (LayoutGroup* group = LayoutGroup::On(*c)) group->EnsureLayout();
    const Rect view = gameObject().WorldRect();
    const float height = c->WorldRect().size.y;
    const float topAligned = view.yMax() - height * 0.5f;
    float y = topAligned;
    if (height > view.size.y)
        y = Lerp(view.yMin() + height * 0.5f, topAligned, verticalNormalizedPosition);
    Vec3 world = c->WorldPosition();
    world.y = y;
    c->SetWorldPosition(world);
}

void ScrollRect::OnDisable() {
    Unsubscribe(TickList::Layout);
    dragging_ = false;
}

void ScrollRect::OnEngineTick(TickList list) {
    if (list == TickList::Layout && vertical) PlaceContent();
}

void ScrollRect::OnBeginDrag(const PointerEventData& eventData) {
    dragging_ = vertical;
    dragStartPointer_ = eventData.position.y;
    dragStartPosition_ = verticalNormalizedPosition;
}

void ScrollRect::OnDrag(const PointerEventData& eventData) {
    if (!dragging_) return;
    const float range = ScrollRange();
    if (range <= 0) return;
    // Dragging up moves the content up, towards its bottom end (position 0).
    SetVerticalNormalizedPosition(dragStartPosition_ -
                                  (eventData.position.y - dragStartPointer_) / range);
}

void ScrollRect::OnEndDrag(const PointerEventData& eventData) {
    (void)eventData;
    dragging_ = false;
}

}  // namespace Platform
