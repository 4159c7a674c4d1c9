#pragma once

#include <string>
#include <vector>

#include "platform/core/Value.h"

namespace Platform {

// A curve key: [time, value]; values are linear between keys.
struct CurveKey {
    float time = 0;
    float value = 0;
};

// What a curve drives on its object.
enum class CurveProperty { X, Y, Scale, Rotation, Alpha };

struct Curve {
    CurveProperty property = CurveProperty::X;
    std::vector<CurveKey> keys;
    float Evaluate(float t) const;
};

// A marker calls, when playback passes its time, the named operation (with an optional
// argument) on every component of the animator's object that has it.
struct AnimationMarker {
    float time = 0;
    std::string call;
    Value arg;  // monostate: no argument
};

struct AnimatorState {
    std::string name;
    float length = 0;
    std::string next;  // empty: none
    bool loop = false;
    std::vector<Curve> curves;
    std::vector<AnimationMarker> markers;
};

struct AnimatorTransition {
    std::string from;  // "*" = any state
    std::string to;
    std::string trigger;
};

// The state machine an Animator plays (story files give it inline or as a file).
class AnimatorController {
  public:
    std::string path;  // the file it came from, empty when inline
    std::string defaultState;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;

    int FindState(const std::string& name) const {
        for (size_t i = 0; i < states.size(); ++i)
            if (states[i].name == name) return static_cast<int>(i);
        return -1;
    }
};

}  // namespace Platform
