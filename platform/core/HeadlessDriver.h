#pragma once

#include "platform/core/Engine.h"

namespace Platform {

// Drives an engine frame by frame at a fixed rate, as headless runs and tests do: frame k
// has time k/fps. Input given between frames acts at the start of the next frame.
class HeadlessDriver {
  public:
    explicit HeadlessDriver(Engine& engine, double fps = 60) : engine_(engine), fps_(fps) {
        engine_.SetFixedFrameClock(true);
    }
    double fps() const { return fps_; }
    double DeltaTime() const { return 1.0 / fps_; }
    // Time of the next frame to run.
    double NextFrameTime() const { return started_ ? engine_.time() + DeltaTime() : 0.0; }

    void Step() {
        engine_.MakeCurrent();
        engine_.Frame(DeltaTime());
        started_ = true;
    }
    void Steps(int frames) {
        for (int i = 0; i < frames; ++i) Step();
    }
    // Runs frames until the next one would start at or after now + seconds.
    void RunFor(double seconds) {
        const double end = NextFrameTime() + seconds;
        while (NextFrameTime() < end - 1e-9) Step();
    }
    // Runs frames until the frame whose time is at or after t has run.
    void RunUntil(double t) {
        while (!started_ || engine_.time() < t - 1e-6) Step();
    }

    void Press(Vec2 p, int finger = 0) { engine_.input().Press(finger, p); }
    void Move(Vec2 p, int finger = 0) { engine_.input().Move(finger, p); }
    void Release(int finger = 0) { engine_.input().Release(finger); }
    // Finger 0 touches down in the next frame and lifts in the one after.
    void Tap(Vec2 p) {
        Press(p);
        Step();
        Release();
        Step();
    }
    // Press at the start, one move per frame along the line, release at the end.
    void Drag(Vec2 from, Vec2 to, double seconds) {
        const int frames = seconds > 0 ? static_cast<int>(seconds * fps_ + 0.5) : 1;
        Press(from);
        Step();
        for (int i = 1; i <= frames; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(frames);
            Move(from + (to - from) * t);
            Step();
        }
        Release();
        Step();
    }
    void BackKey() { engine_.input().PressBack(); }
    void Tilt(float x, float y) { engine_.input().SetAcceleration({x, y, 0}); }

  private:
    Engine& engine_;
    double fps_;
    bool started_ = false;
};

}  // namespace Platform
