#pragma once

namespace VEL::Interactables {

// A timeline interaction of the chapter player. The chapter's timeline starts it through a
// signal (StartInteraction); its own elements finish it once the reader has completed it
// (EndInteraction). StartInteraction runs OnStart, the start effects (elements interactable,
// timeline paused if configured); EndInteraction runs OnEnd, the end effects (elements inert,
// timeline resumed, resumed later or jumped).
class IInteractableShot {
  public:
    virtual ~IInteractableShot() = default;
    virtual void StartInteraction() = 0;
    virtual void EndInteraction() = 0;
    virtual void OnStart() = 0;
    virtual void OnEnd() = 0;
};

}  // namespace VEL::Interactables
