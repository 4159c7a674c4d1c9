#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/ui/PointerEvents.h"

namespace Platform {

class Engine;
class GameObject;
class Component;
struct Scene;
struct Touch;

// Turns the frame's touches into UI events: clicks on buttons, drag callbacks.
//
// A press goes to the topmost raycast target under it (an enabled Image or Text with
// raycastTarget on an active object; drawn in hierarchy order over the loaded scenes, oldest
// first, the keep-alive scene last, later siblings and children on top; a CanvasGroup with
// blocksRaycasts false hides its subtree). Moving 10 pixels or more from the press begins a
// drag, sent to the nearest IDragHandler at or above the pressed object; a release without
// a drag over the pressed object is a click, sent to the nearest IPointerClickHandler at or
// above it. The hierarchy is walked only on presses, releases and pointer queries.
class EventSystem {
  public:
    explicit EventSystem(Engine& engine);
    ~EventSystem();
    // Once a frame, after the input's BeginFrame.
    void Process();
    // Whether the pointer of that finger (-1 or 0: the primary pointer) is over a raycast
    // target; false when that finger is not touching.
    bool IsPointerOverGameObject(int fingerId = -1) const;
    // The topmost raycast target under a canvas point, or nullptr.
    GameObject* RaycastTop(Vec2 point) const;

    // A press moving at least this far (canvas pixels) from where it went down is a drag.
    static constexpr float kDragThreshold = 10;

  private:
    struct Pointer {
        int fingerId = 0;
        bool down = false;
        bool seen = false;  // had a touch this frame
        bool dragging = false;
        Vec2 pressPosition;
        Vec2 position;
        Ref<GameObject> pressed;
        Ref<Component> dragTarget;
    };
    // The last hit test of a finger, reused while the frame and position stay the same.
    struct Hover {
        int fingerId = 0;
        int64_t frame = -1;
        Vec2 position;
        bool over = false;
    };

    Pointer& Acquire(int fingerId);
    Pointer* Find(int fingerId);
    void Press(Pointer& p, Vec2 position);
    void MoveTo(Pointer& p, Vec2 position);
    void Release(Pointer& p, bool canceled);
    enum class DragCall { Begin, Drag, End };
    void SendDrag(Pointer& p, DragCall call, Vec2 delta);
    PointerEventData EventData(const Pointer& p, Vec2 delta) const;
    GameObject* RaycastScene(const Scene& scene, Vec2 point) const;
    GameObject* RaycastObject(GameObject& object, Vec2 point) const;
    void Remember(int fingerId, Vec2 position, bool over) const;

    Engine& engine_;
    std::vector<Pointer> pointers_;
    mutable std::vector<Hover> hovers_;
};

}  // namespace Platform
