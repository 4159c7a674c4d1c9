/*
 * Adds no media types; the registry comes back unchanged.
 */
#include "TypeRegistry.h"

namespace Platform {

void RegisterMediaTypes(TypeRegistry& registry) { (void)registry; }

}  // namespace Platform
