#include "app/AllTypes.h"

#include "platform/PlatformTypes.h"
#include "player/PlayerTypes.h"
#include "platform/TypeRegistry.h"

namespace App {

void RegisterAllTypes(Platform::TypeRegistry& registry) {
    Platform::RegisterPlatformTypes(registry);
    RegisterPlayerTypes(registry);
}

}  // namespace App
