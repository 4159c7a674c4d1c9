/*
 * Adds no animation types: the registry is left as it was.
 */
#include "TypeRegistry.h"

namespace Platform {

void RegisterAnimationTypes(TypeRegistry& registry) { (void)registry; }

}  // namespace Platform
