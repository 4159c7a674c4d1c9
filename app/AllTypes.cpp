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
// The folders' registrations in three parts of about the same cost, in registration order.
void RegisterSecondPart(Platform::TypeRegistry& registry) {
    RegisterPhoneTypes(registry);
    RegisterFrontendTypes(registry);
}

void RegisterThirdPart(Platform::TypeRegistry& registry) {
    RegisterPagePlayerTypes(registry);
    RegisterCinematicTypes(registry);
    RegisterEffectsTypes(registry);
    RegisterZellTypes(registry);
}
}  // namespace

void RegisterAllTypes(Platform::TypeRegistry& registry) {
    // The second and third parts are registered on threads of their own while this one
    // registers the first, and joined in this order: no registration looks up a type another
    // folder registers.
    Platform::TypeRegistry second, third;
    std::future<void> secondDone, thirdDone;
#ifndef __EMSCRIPTEN__
    try {
        thirdDone = std::async(std::launch::async, [&third] { RegisterThirdPart(third); });
        secondDone = std::async(std::launch::async, [&second] { RegisterSecondPart(second); });
    } catch (const std::system_error&) {
        // No thread to be had: the parts not started are registered here.
    }
#endif
    Platform::RegisterPlatformTypes(registry);
    RegisterPlayerTypes(registry);
    RegisterInteractionsTypes(registry);
    const auto join = [&registry](std::future<void>& done, Platform::TypeRegistry& part,
                                  void (*registerPart)(Platform::TypeRegistry&)) {
        if (done.valid())
            done.get();
        else
            registerPart(part);
        registry.Absorb(std::move(part));
    };
    join(secondDone, second, RegisterSecondPart);
    join(thirdDone, third, RegisterThirdPart);
}

}  // namespace App
