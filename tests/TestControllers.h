// Animator controllers that many test scenes share.
#pragma once

#include <initializer_list>
#include <memory>

#include "platform/animation/AnimatorController.h"

namespace TestKit {

// Hidden <-> Shown: each trigger of `show` shows, each of `hide` hides.
inline Platform::AnimatorControllerPtr ShowHideController(std::initializer_list<const char*> show,
                                                          std::initializer_list<const char*> hide) {
    auto c = std::make_shared<Platform::AnimatorController>();
    c->defaultState = "Hidden";
    c->states.resize(2);
    c->states[0].name = "Hidden";
    c->states[1].name = "Shown";
    for (const char* t : show) c->transitions.push_back({"*", "Shown", t});
    for (const char* t : hide) c->transitions.push_back({"*", "Hidden", t});
    return c;
}

}  // namespace TestKit
