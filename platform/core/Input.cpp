/*
 * Queues raw finger events as they are fed and turns them into one frame's touches and pointer
 * flags in BeginFrame. Press, Move and Release just append to the queue, so the touches stay as
 * they are until BeginFrame replays the events in order. IsFingerDown looks ahead into the queue
 * as well.
 */
#include "platform/core/Input.h"

#include <algorithm>

namespace Platform {

const Touch* Input::FindTouch(int fingerId) const {
    for (const Touch& t : touches_)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

void Input::Press(int fingerId, Vec2 position) {
    queued_.push_back({Raw::Kind::Press, fingerId, position});
}
void Input::Move(int fingerId, Vec2 position) {
    queued_.push_back({Raw::Kind::Move, fingerId, position});
}
void Input::Release(int fingerId) {
    queued_.push_back({Raw::Kind::Release, fingerId, {}});
}

bool Input::IsFingerDown(int fingerId) const {
    // As the frame will see it once the queued events are applied.
    bool down = false;
    if (const Touch* t = FindTouch(fingerId))
        down = t->phase != TouchPhase::Ended && t->phase != TouchPhase::Canceled;
    // The last queued event of the finger decides, overriding the state of its touch.
    for (const Raw& r : queued_)
        if (r.finger == fingerId) down = r.kind != Raw::Kind::Release;
    return down;
}

void Input::BeginFrame() {
    // A lifted touch stays listed for one whole frame so that readers can see it end, and is
    // dropped here.
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                  [](const Touch& t) {
                                      return t.phase == TouchPhase::Ended ||
                                             t.phase == TouchPhase::Canceled;
                                  }),
                   touches_.end());
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    for (const Raw& r : queued_) {
        auto it = std::find_if(touches_.begin(), touches_.end(),
                               [&](const Touch& t) { return t.fingerId == r.finger; });
        switch (r.kind) {
            case Raw::Kind::Press:
                if (it != touches_.end()) {
                    it->deltaPosition = it->deltaPosition + (r.position - it->position);
                    it->position = r.position;
                } else if (multiTouchEnabled || touches_.empty()) {
                    touches_.push_back({r.finger, r.position, {}, TouchPhase::Began});
                }
                break;
            case Raw::Kind::Move:
                if (it != touches_.end()) {
                    // Deltas add up over the frame: moves from x 0 to 3 and then to 5 leave a
                    // delta of 5.
                    it->deltaPosition = it->deltaPosition + (r.position - it->position);
                    it->position = r.position;
                    // A touch that began this frame stays Began even if it also moved, or readers
                    // would miss its start.
                    if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
                }
                break;
            case Raw::Kind::Release:
                if (it != touches_.end()) it->phase = TouchPhase::Ended;
                break;
        }
    }
    queued_.clear();
    const Touch* primary = FindTouch(0);
    // A new press and its release queued together leave the phase at Ended, so mouseUp_ is set and
    // mouseDown_ is not.
    mouseDown_ = primary && primary->phase == TouchPhase::Began;
    mouseUp_ = primary && primary->phase == TouchPhase::Ended;
    mouseHeld_ = primary && primary->phase != TouchPhase::Ended;
    // Without finger 0 the last position is kept.
    if (primary) mousePosition_ = primary->position;
    backDown_ = backQueued_;
    backQueued_ = false;
}

}  // namespace Platform
