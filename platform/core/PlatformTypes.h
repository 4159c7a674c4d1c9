#pragma once

namespace Platform {

class TypeRegistry;

// Registers the engine's own component types (Button, Text, Image, Animator, ...) and
// value records (contact filter, ...).
void RegisterPlatformTypes(TypeRegistry& registry);

}  // namespace Platform
