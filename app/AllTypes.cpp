#include "app/AllTypes.h"

#include <exception>
#include <optional>
#include <system_error>

#include "cinematic/CinematicTypes.h"
#include "effects/EffectsTypes.h"
#include "frontend/FrontendTypes.h"
#include "interactions/InteractionsTypes.h"
#include "page_player/PagePlayerTypes.h"
#include "phone/PhoneTypes.h"
#include "platform/core/PlatformTypes.h"
#include "platform/core/TypeRegistry.h"
#include "platform/story/HelperThread.h"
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
    std::optional<Platform::HelperThread> secondDone, thirdDone;
#ifndef __EMSCRIPTEN__
    try {
        thirdDone.emplace([&third] { RegisterThirdPart(third); });
        secondDone.emplace([&second] { RegisterSecondPart(second); });
    } catch (const std::system_error&) {
        // No thread to be had: the parts not started are registered here.
    }
#endif
    Platform::RegisterPlatformTypes(registry);
    RegisterPlayerTypes(registry);
    RegisterInteractionsTypes(registry);
    const auto join = [&registry](std::optional<Platform::HelperThread>& done,
                                  Platform::TypeRegistry& part,
                                  void (*registerPart)(Platform::TypeRegistry&)) {
        if (!done)
            registerPart(part);
        else if (const std::exception_ptr failed = done->Wait())
            std::rethrow_exception(failed);
        registry.Absorb(std::move(part));
    };
    join(secondDone, second, RegisterSecondPart);
    join(thirdDone, third, RegisterThirdPart);
}

}  // namespace App
