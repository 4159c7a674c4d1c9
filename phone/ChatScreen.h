#pragma once

#include "phone/PhoneScreen.h"
#include "platform/core/Ref.h"

namespace VEL::Phone {

class ChatController;

// A chat screen of the phone: the conversation of the ChatController on the same object
// starts the first time the screen opens.
class ChatScreen : public PhoneScreen {
  public:
    void Awake() override;
    void InitialSetup();
    void ShowScreen() override;
    void HideScreen() override;

    const Platform::Ref<ChatController>& Chat() const { return chatController; }

  private:
    Platform::Ref<ChatController> chatController;
};

}  // namespace VEL::Phone
