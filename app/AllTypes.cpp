#include "app/AllTypes.h"

#include "cinematic/CinematicTypes.h"
#include "effects/EffectsTypes.h"
#include "frontend/FrontendTypes.h"
#include "interactions/InteractionsTypes.h"
#include "page_player/PagePlayerTypes.h"
#include "phone/PhoneTypes.h"
#include "platform/core/PlatformTypes.h"
#include "platform/core/TypeRegistry.h"
#include "player/PlayerTypes.h"
#include "zell/ZellTypes.h"

namespace App {

void RegisterAllTypes(Platform::TypeRegistry& registry) {
    Platform::RegisterPlatformTypes(registry);
    RegisterPlayerTypes(registry);
    RegisterInteractionsTypes(registry);
    RegisterPhoneTypes(registry);
    RegisterFrontendTypes(registry);
    RegisterPagePlayerTypes(registry);
    RegisterCinematicTypes(registry);
    RegisterEffectsTypes(registry);
    RegisterZellTypes(registry);
}

}  // namespace App
