#pragma once

namespace Platform {
class TypeRegistry;
}

namespace App {

// Registers every type a story can name: the engine's own components and those of each
// system folder. The one place the program's registry is filled.
void RegisterAllTypes(Platform::TypeRegistry& registry);

}  // namespace App
