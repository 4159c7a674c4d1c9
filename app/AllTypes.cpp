#include "app/AllTypes.h"

#include "frontend/FrontendTypes.h"
#include "platform/PlatformTypes.h"
#include "platform/TypeRegistry.h"
#include "player/PlayerTypes.h"

namespace App {

void RegisterAllTypes(Platform::TypeRegistry& registry) {
    Platform::RegisterPlatformTypes(registry);
    RegisterPlayerTypes(registry);
    RegisterFrontendTypes(registry);
}

}  // namespace App
