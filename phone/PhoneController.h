#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Value.h"

namespace Platform {
class AudioSource;
class CheckContext;
}  // namespace Platform

namespace VEL::Interactables {
class InteractionPhone;
}

namespace VEL::Phone {

class AppMarketScreen;
class IPhoneScreen;
class ChatListScreen;
class ChatScreen;
class MyAccountScreen;
class NotificationController;

// The hub of the in-story phone: opens and closes its screens, keeps the newest screen, the
// offline popup, the footer and the notification on top, plays the button click, shows the
// start screen, and hands control back to the story through the phone interaction that owns
// it.
class PhoneController : public Platform::Component {
  public:
    enum class Screens : int32_t { ChatListScreen = 0, MyAccountScreen = 1, SignUpScreen = 2 };

    Platform::Ref<ChatListScreen> chatListScreen;
    Platform::Ref<MyAccountScreen> myAccountScreen;
    Platform::Ref<Platform::GameObject> signUpScreen;
    Platform::Ref<Platform::GameObject> newAccountScreen;
    std::vector<Platform::Ref<ChatScreen>> chatScreens;
    Platform::Ref<AppMarketScreen> appMarketScreen;
    Platform::Ref<Platform::GameObject> footer;
    Platform::Ref<NotificationController> notification;
    Platform::Ref<Platform::GameObject> userOfflinePopup;
    Screens startScreen = Screens::ChatListScreen;
    bool alwaysOpenScreenAtFront = true;
    Platform::AudioClipPtr buttonClickAudio;

    void Start() override;

    void InitialSetup();
    void ShowStartScreen();
    void SetInteractionObject(
        Platform::Ref<Interactables::InteractionPhone> _interactionController);
    void SetInteractibility(bool _isInteractable);

    void OpenChatListScreen();
    void OpenMyAccountScreen();
    void OpenAppMarketScreen();
    void OpenSignUpScreen();
    void OpenNewAccountScreen();
    void OpenChatScreen(int index);

    void CloseChatListScreen();
    void CloseMyAccountScreen();
    void CloseAppMarketScreen();
    void CloseSignUpScreen();
    void CloseNewAccountScreen();
    void CloseScreen(Platform::Ref<ChatScreen> chatScreen);

    void EndPhoneConversation();
    void PlayButtonClickAudio();

    const Platform::Ref<Interactables::InteractionPhone>& InteractionController() const {
        return interactionController;
    }
    bool InitialNotificationShown() const { return initiNotificationShown; }

    // Scene events that call OpenChatScreen on this phone with a chat number outside
    // chatScreens; notes on the optional screens left out (and what then does nothing), an
    // error when the start screen is one of them.
    void CheckScene(Platform::CheckContext& context) const;

  private:
    // Raises `screen` and then the offline popup above it, when alwaysOpenScreenAtFront.
    void FrontStep(IPhoneScreen& screen);
    void FrontStep(Platform::GameObject& screen);
    void PopupToFront();
    void ShowFooterOnTop();
    void NotificationToFront();
    // True when the part is present; else writes the error line naming the absent field.
    bool Needs(bool present, const char* operation, const char* field) const;

    Platform::Ref<Interactables::InteractionPhone> interactionController;
    Platform::Ref<Platform::AudioSource> audioPlayer;
    bool initiNotificationShown = false;
};

}  // namespace VEL::Phone
