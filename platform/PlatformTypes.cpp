/*
 * Adds no platform types; the registry passed in stays unchanged.
 */
#include "PlatformTypes.h"

#include "TypeRegistry.h"

namespace Platform {

void RegisterPlatformTypes(TypeRegistry& registry) { (void)registry; }

}  // namespace Platform
