#pragma once

#include <vector>

#include "platform/core/Math.h"

namespace Platform {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position;
    Vec2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

// The input of one frame: touches with their phases, the primary pointer (finger 0 is
// also the left mouse button and the mouse position), the back key and the accelerometer.
// Drivers (headless script, window) feed raw events; BeginFrame turns them into the
// frame's state.
class Input {
  public:
    // Reading.
    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& GetTouch(int index) const { return touches_[index]; }
    const Touch* FindTouch(int fingerId) const;
    bool GetMouseButtonDown(int button) const { return button == 0 && mouseDown_; }
    bool GetMouseButton(int button) const { return button == 0 && mouseHeld_; }
    bool GetMouseButtonUp(int button) const { return button == 0 && mouseUp_; }
    Vec2 mousePosition() const { return mousePosition_; }
    bool BackKeyDown() const { return backDown_; }
    Vec3 acceleration() const { return acceleration_; }
    // With multi-touch off only one touch is tracked.
    bool multiTouchEnabled = true;

    // Feeding; takes effect at the next BeginFrame.
    void Press(int fingerId, Vec2 position);
    void Move(int fingerId, Vec2 position);
    void Release(int fingerId);
    void PressBack() { backQueued_ = true; }
    void SetAcceleration(Vec3 g) { acceleration_ = g; }
    bool IsFingerDown(int fingerId) const;

    void BeginFrame();

  private:
    struct Raw {
        enum class Kind { Press, Move, Release } kind;
        int finger;
        Vec2 position;
    };
    std::vector<Raw> queued_;
    std::vector<Touch> touches_;
    Vec2 mousePosition_;
    bool mouseDown_ = false, mouseHeld_ = false, mouseUp_ = false;
    bool backQueued_ = false, backDown_ = false;
    Vec3 acceleration_;
};

}  // namespace Platform
