#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/animation/AnimatorController.h"
#include "platform/core/Component.h"
#include "platform/core/Value.h"

namespace Platform {

struct TypeInfo;
struct OperationInfo;

// The operation of `type` named `name` that a marker with argument `arg` calls: the exact kind
// first, then a number of the other kind (an int for a float parameter, a whole float for an
// int); null when the type has none.
const OperationInfo* MarkerOperation(const TypeInfo& type, const std::string& name,
                                     const Value& arg);

// Plays an AnimatorController on its object: one current state whose time runs at `speed`,
// transitions taken by triggers, curves that drive the object's position, scale, rotation or
// alpha, and markers that call operations of the object's components. Works in the
// animator phase of the frame.
//
// Triggers are the names the controller's transitions use, collected when the controller is
// bound. Setting a trigger first clears the others, so the last request in a frame wins; a
// set trigger stays set until a transition from the current state (or from "*") takes it.
class Animator : public Component {
  public:
    AnimatorControllerPtr controller;
    float speed = 1;

    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    void ResetAllTriggers();
    bool IsTriggerSet(const std::string& name) const;

    // Holds the current pose and state: no more time passes and no trigger is taken until
    // Play or Rebind.
    void StopPlayback();
    bool IsPlaybackStopped() const { return stopped_; }
    // Jumps to a state at time 0 (its time-0 markers fire on the next tick); an unknown
    // name does nothing.
    void Play(const std::string& stateName);
    // Binds the controller again: triggers cleared, back to the default state.
    void Rebind();

    // Empty when there is no controller or it has no state.
    const std::string& CurrentStateName() const;
    float CurrentStateTime() const { return time_; }
    bool IsInState(const std::string& name) const;

    void Awake() override;
    void OnEnable() override;
    void OnEngineTick(TickList list) override;

  private:
    struct StateData {
        int next = -1;
        uint32_t markerBegin = 0;  // into markerOrder_
        uint32_t markerCount = 0;
    };
    struct TransitionData {
        int from;  // -1: any state
        int to;
        int trigger;
    };
    struct MarkerCall {
        Ref<Component> component;
        const TypeInfo* type;
        const OperationInfo* operation;
    };
    struct CallRange {
        uint32_t begin = 0, count = 0;
    };

    void Step();
    // Asks for a turn in the animator phase (Engine::RequestTurn).
    void Wake();
    // Whether its next turn would do anything: idle animators have no turns.
    bool HasWork() const;
    void EnsureBound();
    void Bind();
    int FindTrigger(const std::string& name) const;
    bool Alive(uint32_t epoch) const;
    bool Enter(int state, uint32_t epoch);
    bool Advance(float delta, uint32_t epoch);
    bool FireMarkers(int state, float from, float to, uint32_t epoch);
    bool CallMarker(uint32_t flatIndex, const AnimationMarker& marker, uint32_t epoch);
    void RefreshMarkerCalls();
    uint64_t ComponentSignature() const;

    AnimatorControllerPtr bound_;  // the controller the tables below describe
    std::vector<StateData> states_;
    std::vector<uint32_t> markerOrder_;  // per state, its marker indices in time order
    std::vector<TransitionData> transitions_;
    std::vector<const std::string*> triggerNames_;  // point into bound_
    std::vector<uint8_t> triggerSet_;

    // Which components answer each marker; rebuilt when the object's components change.
    std::vector<MarkerCall> markerCalls_;
    std::vector<CallRange> markerCallRanges_;  // per entry of markerOrder_
    uint64_t markerSignature_ = 0;
    bool markerCallsValid_ = false;

    int current_ = -1;
    float time_ = 0;
    uint32_t epoch_ = 0;  // bumped by Play, StopPlayback and binding: a running tick stops
    bool entryPending_ = false;
    bool poseDirty_ = false;
    bool stopped_ = false;
};

}  // namespace Platform
