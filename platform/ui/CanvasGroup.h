#pragma once

#include "platform/core/Component.h"

namespace Platform {

class GameObject;

// Fades and gates a whole subtree: alpha multiplies down the tree, interactable is ANDed
// down the tree, and blocksRaycasts false makes the subtree invisible to presses.
// Only enabled groups count.
class CanvasGroup : public Component {
  public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;

    // The product of the alphas of the groups on the object and above it.
    static float EffectiveAlpha(const GameObject& object);
    // False when a group on the object or above it is not interactable.
    static bool EffectiveInteractable(const GameObject& object);

    // Editor-time rule: alpha within 0..1.
    void OnValidate();
};

}  // namespace Platform
