#include "phone/PhoneManager.h"

namespace VEL::Phone {

void PhoneManager::Start() {
    InitialSetup();
}

// Switches the screens a story gives; a screen it leaves out is skipped.
void PhoneManager::InitialSetup() {
    auto set = [](const Platform::Ref<Platform::GameObject>& screen, bool active) {
        if (!screen.IsUnset()) screen->SetActive(active);
    };
    const bool fresh = showNewAccountAtStart;
    set(newAccountScreen, fresh);
    set(chatScreen, false);
    set(chatListScreen, !fresh);
    set(myAccountScreen, false);
    set(modeFooter, !fresh);
}

}  // namespace VEL::Phone
