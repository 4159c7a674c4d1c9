#pragma once

#include "Math.h"

namespace Platform {

class Engine;
class GameObject;

// Turns the frame's touches into UI events: clicks on buttons, drag callbacks.
class EventSystem {
public:
    explicit EventSystem(Engine& engine);
    ~EventSystem();
    void Process();
    // Whether the pointer of that finger (-1: the mouse) is over a raycast target.
    bool IsPointerOverGameObject(int fingerId = -1) const;
    // The topmost raycast target under a canvas point, or nullptr.
    GameObject* RaycastTop(Vec2 point) const;

private:
    Engine& engine_;
};

}  // namespace Platform
