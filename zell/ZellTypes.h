#pragma once

namespace Platform {
class TypeRegistry;
}

// Registers the shared variables and events: the variable assets, the variable references
// components embed, the game event asset and its listener component.
void RegisterZellTypes(Platform::TypeRegistry& registry);
