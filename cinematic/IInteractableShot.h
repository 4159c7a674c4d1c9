#pragma once

namespace VeltraneCinematic {

// What every interaction of the cinematic player offers. StartInteraction and
// EndInteraction come from scene events (the page timeline reaching the interaction, other
// events); OnStart and OnEnd are the interaction's own start and end work, called by the
// interaction itself and by its elements.
class IInteractableShot {
  public:
    virtual ~IInteractableShot() = default;
    virtual void StartInteraction() = 0;
    virtual void EndInteraction() = 0;
    virtual void OnStart() = 0;
    virtual void OnEnd() = 0;
};

}  // namespace VeltraneCinematic
