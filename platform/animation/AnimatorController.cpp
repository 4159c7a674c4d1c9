/*
 * Evaluates a curve, holding the first and last values outside its keys and interpolating linearly
 * between them.
 */
#include "platform/animation/AnimatorController.h"

namespace Platform {

float Curve::Evaluate(float t) const {
    if (keys.empty()) return 0;
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // Keys are in time order; find the segment that holds t.
    size_t lo = 0, hi = keys.size() - 1;
    // Keeps keys[lo].time <= t < keys[hi].time; among keys of equal time, lo ends on the last one.
    while (hi - lo > 1) {
        const size_t mid = (lo + hi) / 2;
        if (keys[mid].time <= t)
            lo = mid;
        else
            hi = mid;
    }
    const CurveKey& a = keys[lo];
    const CurveKey& b = keys[hi];
    const float span = b.time - a.time;
    if (span <= 0) return b.value;
    return a.value + (b.value - a.value) * ((t - a.time) / span);
}

}  // namespace Platform
