/*
 * Keeps a content object placed behind its view, but only when something changed. Setters, watch
 * notifications and OnEnable merely request a layout pass; the Layout tick then re-reads the
 * content field, moves the watch to it and places it. Drags change the normalized position and so
 * take the same route. A tickIndex of 0 or more for Layout serves as the test for being enabled,
 * so OnEnable has to subscribe before it calls PlaceLater.
 */
#include "platform/ui/ScrollRect.h"

#include "platform/core/Engine.h"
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
    // The group may resize the content, and the height is read just below, so its layout has to be
    // up to date first.
    if (LayoutGroup* group = LayoutGroup::On(*c)) group->EnsureLayout();
    const Rect view = gameObject().WorldRect();
    const float height = c->WorldRect().size.y;
    // The content's position is treated as its centre. With a view from 0 to 100 and a height of
    // 300, position 1 gives y = -50 and position 0 gives y = 150.
    const float topAligned = view.yMax() - height * 0.5f;
    float y = topAligned;
    if (height > view.size.y)
        y = Lerp(view.yMin() + height * 0.5f, topAligned, verticalNormalizedPosition);
    Vec3 world = c->WorldPosition();
    world.y = y;
    c->SetWorldPosition(world);
}

void ScrollRect::SetContent(GameObject* object) {
    content = object;
    if (tickIndex[static_cast<int>(TickList::Layout)] < 0) return;
    WatchContent();
    PlaceLater();
}

void ScrollRect::PlaceLater() {
    if (tickIndex[static_cast<int>(TickList::Layout)] >= 0) engine().RequestLayout(*this);
}

void ScrollRect::WatchContent() {
    GameObject* c = content.Get();
    if (c == &gameObject()) c = nullptr;  // its own object is watched anyway
    GameObject* old = watched_.Get();
    if (c == old) return;
    if (old) old->Unwatch(*this);
    watched_ = c;
    if (c) c->Watch(*this);
}

void ScrollRect::OnEnable() {
    Subscribe(TickList::Layout);
    gameObject().Watch(*this);
    WatchContent();
    PlaceLater();
}

void ScrollRect::OnDisable() {
    Unsubscribe(TickList::Layout);
    gameObject().Unwatch(*this);
    // Goes by watched_, not content, because the field may have been rewritten since the watch was
    // set.
    if (GameObject* old = watched_.Get()) old->Unwatch(*this);
    watched_ = nullptr;
    dragging_ = false;
}

void ScrollRect::OnObjectChanged(GameObject&, ObjectChange change) {
    if (change != ObjectChange::Children) PlaceLater();
}

void ScrollRect::OnEngineTick(TickList list) {
    if (list != TickList::Layout) return;
    WatchContent();  // the field may have been written directly
    if (vertical) PlaceContent();
}

void ScrollRect::OnBeginDrag(const PointerEventData& eventData) {
    dragging_ = vertical;
    dragStartPointer_ = eventData.position.y;
    dragStartPosition_ = verticalNormalizedPosition;
}

void ScrollRect::OnDrag(const PointerEventData& eventData) {
    if (!dragging_) return;
    // Each event is measured from the start of the drag, so steps do not add up errors. With a
    // range of 200, a drag up by 50 from position 1 gives 0.75.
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
