/*
 * Fills a type registry by passing it to one registration function per area, in a fixed order.
 */
#include "platform/core/PlatformTypes.h"

#include "platform/core/TypeRegistry.h"

namespace Platform {

// Declared here rather than through headers, so each signature must match its definition or
// linking fails.
void RegisterUITypes(TypeRegistry& registry);
void RegisterPhysicsTypes(TypeRegistry& registry);
void RegisterAnimationTypes(TypeRegistry& registry);
void RegisterMediaTypes(TypeRegistry& registry);
void RegisterServiceTypes(TypeRegistry& registry);

void RegisterPlatformTypes(TypeRegistry& registry) {
    RegisterUITypes(registry);
    RegisterPhysicsTypes(registry);
    RegisterAnimationTypes(registry);
    RegisterMediaTypes(registry);
    RegisterServiceTypes(registry);
}

}  // namespace Platform
