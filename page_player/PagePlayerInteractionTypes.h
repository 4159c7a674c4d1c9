#pragma once

namespace Platform {
class TypeRegistry;
}

// Registers the page player's interactions (drag, reveal, tap) and its control overlay.
void RegisterPagePlayerInteractionTypes(Platform::TypeRegistry& registry);
