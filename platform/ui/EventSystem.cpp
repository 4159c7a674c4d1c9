/*
 * Compares the frame's touches with the pointers kept from earlier frames and turns each
 * difference into a press, a move or a release. Press records the object hit, MoveTo decides
 * whether a drag begins, and Release either ends that drag or looks for a click. Handlers are
 * found by walking up from the pressed object and are called through the engine's Guard. Hit tests
 * made on the way leave their result in hovers_, where IsPointerOverGameObject can reuse it within
 * the same frame.
 */
#include "platform/ui/EventSystem.h"

#include "platform/core/Engine.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace Platform {

namespace {
constexpr size_t kReservedPointers = 10;

// The nearest enabled component of type H on the object or above it.
template <class H>
Component* NearestHandler(GameObject* object) {
    // The object itself comes first, so a handler on it wins over one on its parent; disabled
    // components are passed over and the walk goes on upward.
    for (GameObject* o = object; o; o = o->Parent())
        for (size_t i = 0; i < o->ComponentCount(); ++i) {
            Component* c = o->ComponentAt(i);
            if (c->IsActiveAndEnabled() && dynamic_cast<H*>(c)) return c;
        }
    return nullptr;
}
}  // namespace

EventSystem::EventSystem(Engine& engine) : engine_(engine) {
    pointers_.reserve(kReservedPointers);
    hovers_.reserve(kReservedPointers);
}

EventSystem::~EventSystem() = default;

EventSystem::Pointer* EventSystem::Find(int fingerId) {
    for (Pointer& p : pointers_)
        if (p.fingerId == fingerId) return &p;
    return nullptr;
}

EventSystem::Pointer& EventSystem::Acquire(int fingerId) {
    if (Pointer* p = Find(fingerId)) return *p;
    // A slot whose finger is up is wiped and reused, so the list grows only when every slot is
    // held. Growth may move the elements, so a Pointer reference must not be kept across a later
    // Acquire.
    for (Pointer& p : pointers_)
        if (!p.down) {
            p = Pointer{};
            p.fingerId = fingerId;
            return p;
        }
    pointers_.push_back(Pointer{});
    pointers_.back().fingerId = fingerId;
    return pointers_.back();
}

void EventSystem::Process() {
    const Input& input = engine_.input();
    for (Pointer& p : pointers_) p.seen = false;
    for (int i = 0; i < input.touchCount(); ++i) {
        const Touch& t = input.GetTouch(i);
        switch (t.phase) {
            case TouchPhase::Began: {
                Pointer& p = Acquire(t.fingerId);
                if (p.down) Release(p, true);  // a new press of a finger still held
                Press(p, t.position);
                p.seen = true;
                break;
            }
            case TouchPhase::Moved:
            case TouchPhase::Stationary: {
                Pointer* p = Find(t.fingerId);
                if (!p || !p->down) break;  // went down before the event system knew it
                p->seen = true;
                if (!(t.position == p->position)) MoveTo(*p, t.position);
                break;
            }
            case TouchPhase::Ended:
            case TouchPhase::Canceled: {
                Pointer* p = Find(t.fingerId);
                if (!p || !p->down) {
                    // Down and up within one frame: a press and a release at that point.
                    p = &Acquire(t.fingerId);
                    Press(*p, t.position);
                } else if (!(t.position == p->position)) {
                    // The last stretch counts as a move first, so a finger that lands 12 pixels
                    // from its press in its final touch begins, drags and ends instead of
                    // clicking.
                    MoveTo(*p, t.position);
                }
                p->seen = true;
                Release(*p, t.phase == TouchPhase::Canceled);
                break;
            }
        }
    }
    // A finger that vanished without a release ends its drag, never clicks.
    for (Pointer& p : pointers_)
        if (p.down && !p.seen) Release(p, true);
}

void EventSystem::Press(Pointer& p, Vec2 position) {
    p.down = true;
    p.dragging = false;
    p.pressPosition = p.position = position;
    p.dragTarget = nullptr;
    GameObject* hit = RaycastTop(position);
    p.pressed = hit;
    Remember(p.fingerId, position, hit != nullptr);
}

void EventSystem::MoveTo(Pointer& p, Vec2 position) {
    const Vec2 delta = position - p.position;
    // Updated even below the threshold, so delta spans one step: pressed at x 0 and moved to 6,
    // then 12, the drag begins with a delta of 6, not 12.
    p.position = position;
    if (p.dragging) {
        SendDrag(p, DragCall::Drag, delta);
        return;
    }
    // Comparing squares avoids a root: a move of (6, 8) gives 36 + 64 = 100, which is not below
    // 100, so the drag begins.
    if ((position - p.pressPosition).SqrMagnitude() < kDragThreshold * kDragThreshold) return;
    // Set even when no drag handler is found, so a press that wandered this far no longer clicks
    // on release.
    p.dragging = true;
    p.dragTarget = NearestHandler<IDragHandler>(p.pressed.Get());
    SendDrag(p, DragCall::Begin, delta);
    SendDrag(p, DragCall::Drag, delta);
}

void EventSystem::Release(Pointer& p, bool canceled) {
    p.down = false;
    if (p.dragging) {
        SendDrag(p, DragCall::End, Vec2{});
    } else if (!canceled) {
        GameObject* top = RaycastTop(p.position);
        Remember(p.fingerId, p.position, top != nullptr);
        if (top && top == p.pressed.Get())
            if (Component* c = NearestHandler<IPointerClickHandler>(top)) {
                const PointerEventData data = EventData(p, Vec2{});
                engine_.Guard(
                    c, [&] { dynamic_cast<IPointerClickHandler&>(*c).OnPointerClick(data); });
            }
    }
    // Cleared only after the calls, so end and click events still carry the pressed object, and
    // the end event still reports dragging as true.
    p.dragging = false;
    p.pressed = nullptr;
    p.dragTarget = nullptr;
}

void EventSystem::SendDrag(Pointer& p, DragCall call, Vec2 delta) {
    Component* c = p.dragTarget.Get();
    // Checked again at every call, since an earlier callback may have disabled the target; while
    // disabled it gets nothing, not even the end of the drag.
    if (!c || !c->IsActiveAndEnabled()) return;
    auto* handler = dynamic_cast<IDragHandler*>(c);
    if (!handler) return;
    const PointerEventData data = EventData(p, delta);
    engine_.Guard(c, [&] {
        if (call == DragCall::Begin)
            handler->OnBeginDrag(data);
        else if (call == DragCall::Drag)
            handler->OnDrag(data);
        else
            handler->OnEndDrag(data);
    });
}

PointerEventData EventSystem::EventData(const Pointer& p, Vec2 delta) const {
    PointerEventData data;
    data.pointerId = p.fingerId;
    data.position = p.position;
    data.pressPosition = p.pressPosition;
    data.delta = delta;
    data.pointerPress = p.pressed;
    data.dragging = p.dragging;
    return data;
}

void EventSystem::Remember(int fingerId, Vec2 position, bool over) const {
    Hover* h = nullptr;
    for (Hover& candidate : hovers_)
        if (candidate.fingerId == fingerId) h = &candidate;
    if (!h) {
        hovers_.push_back(Hover{});
        h = &hovers_.back();
        h->fingerId = fingerId;
    }
    h->frame = engine_.frameCount();
    h->position = position;
    h->over = over;
}

bool EventSystem::IsPointerOverGameObject(int fingerId) const {
    if (fingerId < 0) fingerId = 0;
    const Touch* t = engine_.input().FindTouch(fingerId);
    if (!t) return false;
    // An answer from this frame at this exact position is reused without a new walk, even if the
    // hierarchy changed since.
    for (const Hover& h : hovers_)
        if (h.fingerId == fingerId && h.frame == engine_.frameCount() && h.position == t->position)
            return h.over;
    const bool over = RaycastTop(t->position) != nullptr;
    Remember(fingerId, t->position, over);
    return over;
}

GameObject* EventSystem::RaycastTop(Vec2 point) const {
    // Topmost first: the keep-alive scene, then the loaded scenes newest first.
    if (GameObject* hit = RaycastScene(engine_.KeepAliveScene(), point)) return hit;
    for (int i = engine_.LoadedSceneCount() - 1; i >= 0; --i)
        if (const Scene* s = engine_.LoadedScene(i))
            if (GameObject* hit = RaycastScene(*s, point)) return hit;
    return nullptr;
}

GameObject* EventSystem::RaycastScene(const Scene& scene, Vec2 point) const {
    // Decrementing inside the condition lets the unsigned index reach 0 and stop: with two roots
    // it visits 1, then 0, and with none the body is skipped.
    for (size_t i = scene.roots.size(); i-- > 0;)
        if (GameObject* hit = RaycastObject(*scene.roots[i], point)) return hit;
    return nullptr;
}

GameObject* EventSystem::RaycastObject(GameObject& object, Vec2 point) const {
    if (!object.ActiveInHierarchy() || object.IsPendingDestroy()) return nullptr;
    bool target = false;
    for (size_t i = 0; i < object.ComponentCount(); ++i) {
        const Component* c = object.ComponentAt(i);
        if (!c->enabled() || c->IsPendingDestroy()) continue;
        if (auto* g = dynamic_cast<const CanvasGroup*>(c)) {
            // Leaves at once, so it overrides a target found among earlier components and the
            // children are not reached either.
            if (!g->blocksRaycasts) return nullptr;
        } else if (auto* image = dynamic_cast<const Image*>(c)) {
            target = target || image->raycastTarget;
        } else if (auto* text = dynamic_cast<const Text*>(c)) {
            target = target || text->raycastTarget;
        }
    }
    // Children are drawn over their parent, later siblings over earlier ones.
    for (size_t i = object.ChildCount(); i-- > 0;)
        if (GameObject* hit = RaycastObject(*object.Child(i), point)) return hit;
    // The object's own rectangle is tested last and does not limit its children, so a child
    // reaching outside its parent can still be hit.
    return target && object.ContainsWorldPoint(point) ? &object : nullptr;
}

}  // namespace Platform
