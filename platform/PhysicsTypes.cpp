/*
 * Adds no physics types, leaving the registry as it was.
 */
#include "TypeRegistry.h"

namespace Platform {

void RegisterPhysicsTypes(TypeRegistry& registry) { (void)registry; }

}  // namespace Platform
