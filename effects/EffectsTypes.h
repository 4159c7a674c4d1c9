#pragma once

namespace Platform {
class TypeRegistry;
}

// Registers the visual effects: the two depth parallax components, the two sprite frame
// animators, the record screen animators, the clock and the animator stopper.
void RegisterEffectsTypes(Platform::TypeRegistry& registry);
