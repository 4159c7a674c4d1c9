#include "app/AllTypes.h"

#include "cinematic/CinematicTypes.h"
#include "frontend/FrontendTypes.h"
#include "interactions/InteractionsTypes.h"
#include "page_player/PagePlayerTypes.h"
#include "platform/PlatformTypes.h"
#include "platform/TypeRegistry.h"
#include "player/PlayerTypes.h"

namespace App {

void RegisterAllTypes(Platform::TypeRegistry& registry) {
    Platform::RegisterPlatformTypes(registry);
    RegisterPlayerTypes(registry);
    RegisterInteractionsTypes(registry);
    RegisterFrontendTypes(registry);
    RegisterPagePlayerTypes(registry);
    RegisterCinematicTypes(registry);
}

}  // namespace App
