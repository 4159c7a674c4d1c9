#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace Effects {

// Shakes its object (a "camera": the object that holds the panels) about where it stands for
// `duration` seconds after Shake: a fixed pattern of `frequency` swings a second, `amplitude`
// pixels at first and fading to nothing, so every run shakes the same way. It moves the
// object after the frame's animators and timelines, on top of where they put it, and at the
// end (or Stop, or when disabled) puts it back exactly where it would be without the shake.
// Reduced motion holds the object still: a shake is the motion that setting is for.
class CameraShake : public Platform::Component {
  public:
    float amplitude = 24;   // pixels, at the start of a shake
    float duration = 0.4f;  // seconds
    float frequency = 18;   // swings a second

    void OnEnable() override;
    void OnDisable() override;
    void OnEngineTick(Platform::TickList list) override;

    // Starts a shake (again from full strength when one is under way).
    void Shake();
    // Ends a shake at once, the object back in its place.
    void Stop();
    bool Shaking() const { return shaking_; }
    // The offset of the pattern `t` seconds into a shake.
    Platform::Vec2 OffsetAt(float t) const;

  private:
    // Where the object stands without the shake: what it holds now, unless that is only
    // the shake's own last move (something else moved it: that is its place now).
    Platform::Vec2 Base() const;

    bool shaking_ = false;
    float elapsed_ = 0;
    Platform::Vec2 base_;     // the object's place without the shake
    Platform::Vec2 written_;  // the position the shake last gave it
};

}  // namespace Effects
