#include "app/AllTypes.h"

#include <future>
#include <system_error>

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

namespace {
void RegisterLaterTypes(Platform::TypeRegistry& registry) {
    RegisterPagePlayerTypes(registry);
    RegisterCinematicTypes(registry);
    RegisterEffectsTypes(registry);
    RegisterZellTypes(registry);
}
}  // namespace

void RegisterAllTypes(Platform::TypeRegistry& registry) {
    // The two halves are registered at once, the second on another thread, and joined in
    // this order: no registration looks up a type another folder registers.
    Platform::TypeRegistry later;
    std::future<void> second;
#ifndef __EMSCRIPTEN__
    try {
        second = std::async(std::launch::async, [&later] { RegisterLaterTypes(later); });
    } catch (const std::system_error&) {
        // No thread to be had: both halves here.
    }
#endif
    Platform::RegisterPlatformTypes(registry);
    RegisterPlayerTypes(registry);
    RegisterInteractionsTypes(registry);
    RegisterPhoneTypes(registry);
    RegisterFrontendTypes(registry);
    if (second.valid())
        second.get();
    else
        RegisterLaterTypes(later);
    registry.Absorb(std::move(later));
}

}  // namespace App
