/*
 * Shifts a root object by the gap between its anchor point on the shown area and on the bare
 * canvas, once per view version, in the layout tick.
 */
#include "platform/ui/CanvasAnchor.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace Platform {

void CanvasAnchor::OnEnable() {
    Subscribe(TickList::Layout);
    gameObject().Watch(*this);
    engine().RequestLayout(*this);
}

void CanvasAnchor::OnDisable() {
    Unsubscribe(TickList::Layout);
    gameObject().Unwatch(*this);
}

void CanvasAnchor::OnObjectChanged(GameObject&, ObjectChange change) {
    if (change == ObjectChange::Moved && (!placed_ || version_ != engine().canvasViewVersion()))
        engine().RequestLayout(*this);
}

void CanvasAnchor::OnEngineTick(TickList) {
    const Engine& e = engine();
    if (placed_ && version_ == e.canvasViewVersion()) return;
    // Leaving before version_ and placed_ are set keeps a child pending, so a later move can still
    // place it.
    if (gameObject().Parent() != nullptr) return;  // only roots stand on the canvas
    version_ = e.canvasViewVersion();
    placed_ = true;
    const CanvasView& view = e.canvasView();
    const Rect& area = safeArea ? view.safe : view.visible;
    const Vec2 a{Clamp01(anchor.x), Clamp01(anchor.y)};
    const Vec2 there{area.xMin() + a.x * area.size.x, area.yMin() + a.y * area.size.y};
    const Vec2 here{a.x * view.canvas.x, a.y * view.canvas.y};
    const Vec2 move = there - here;
    Vec3 p = gameObject().localPosition;
    // Adds only the change since the last shift: with moved_.x 10 and move.x 25, x grows by 15.
    p.x += move.x - moved_.x;
    p.y += move.y - moved_.y;
    gameObject().SetLocalPosition(p);
    moved_ = move;
}

}  // namespace Platform
