#pragma once

#include "platform/core/Value.h"

namespace Platform {

// Which colliders an overlap query reports: optionally only those on some layers, and trigger
// colliders only when asked for.
struct ContactFilter2D {
    bool useLayerMask = false;
    LayerMask layerMask;
    bool useTriggers = false;

    void SetLayerMask(LayerMask mask) {
        layerMask = mask;
        useLayerMask = true;
    }
    void ClearLayerMask() { useLayerMask = false; }
    // Whether a collider on `layer` with the given trigger flag passes.
    bool Accepts(int layer, bool isTrigger) const {
        if (isTrigger && !useTriggers) return false;
        return !useLayerMask || layerMask.Contains(layer);
    }
};

}  // namespace Platform
