#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace VEL::Phone {

// A plain set-up of the phone's screens: at start it shows either the new-account screen
// alone or the chat list with its footer, by switching the screen objects on and off.
class PhoneManager : public Platform::Component {
  public:
    bool showNewAccountAtStart = false;
    Platform::Ref<Platform::GameObject> newAccountScreen;
    Platform::Ref<Platform::GameObject> myAccountScreen;
    Platform::Ref<Platform::GameObject> chatListScreen;
    Platform::Ref<Platform::GameObject> chatScreen;
    Platform::Ref<Platform::GameObject> modeFooter;

    void Start() override;
    void InitialSetup();
};

}  // namespace VEL::Phone
