#pragma once

#include "platform/core/Engine.h"

namespace Platform {

// Whether a single-instance component's object lives on across scene loads.
enum class SingletonLife { Scene, KeptAlive };

// The wake-up of a component of which one instance lives at a time: the first to wake becomes
// `reference` (its object kept across scene loads when asked) and runs `setup`; any later one
// destroys its own object. True when `self` is the instance.
template <class T, class Setup>
bool ClaimSingleton(Ref<T>& reference, T& self, SingletonLife life, Setup&& setup) {
    if (!reference) {
        reference = &self;
        if (life == SingletonLife::KeptAlive) self.engine().KeepAlive(&self.gameObject());
        setup();
    }
    if (reference == &self) return true;
    Destroy(&self.gameObject());
    return false;
}

template <class T>
bool ClaimSingleton(Ref<T>& reference, T& self, SingletonLife life) {
    return ClaimSingleton(reference, self, life, [] {});
}

}  // namespace Platform
