// Small helpers the cinematic interactions share: the page director's timeline and the
// pointer position.
#pragma once

#include "cinematic/ComicDirector.h"
#include "platform/animation/Timeline.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Math.h"

namespace VeltraneCinematic::Support {

// The director is assumed present in a page scene: without one these raise a missing
// reference, which the engine reports as one error line.
inline void PauseTimeline() {
    ComicDirector::reference->director->Pause();
}

// The director resumes the timeline `delay` seconds from now; the call is dropped when the
// director's page scene is gone by then.
inline void ResumeTimelineAfter(float delay) {
    ComicDirector::reference->Invoke("ResumeTimeline", delay);
}

// The pointer in screen pixels, which on the overlay canvas are world positions: the first
// touch, else the mouse; z is 0.
inline Platform::Vec3 PointerPosition(const Platform::Component& element) {
    const Platform::Input& input = element.engine().input();
    const Platform::Vec2 p =
        input.touchCount() > 0 ? input.GetTouch(0).position : input.mousePosition();
    return {p.x, p.y, 0};
}

}  // namespace VeltraneCinematic::Support
