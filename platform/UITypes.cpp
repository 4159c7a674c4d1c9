/*
 * Adds no UI types, so the registry stays as it was.
 */
#include "TypeRegistry.h"

namespace Platform {

void RegisterUITypes(TypeRegistry& registry) { (void)registry; }

}  // namespace Platform
