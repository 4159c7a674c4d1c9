#include "phone/PhoneController.h"

#include "phone/AppMarketScreen.h"
#include "phone/ChatListScreen.h"
#include "phone/ChatScreen.h"
#include "phone/InteractionPhone.h"
#include "phone/MyAccountScreen.h"
#include "phone/NotificationController.h"
#include "phone/PhoneSupport.h"
#include "platform/core/CheckContext.h"
#include "platform/core/Engine.h"
#include "platform/media/AudioSource.h"
#include "player/SceneCalls.h"

namespace VEL::Phone {

void PhoneController::Start() {
    InitialSetup();
}

void PhoneController::InitialSetup() {
    audioPlayer = GetComponent<Platform::AudioSource>();

    chatListScreen->gameObject().SetActive(true);
    myAccountScreen->gameObject().SetActive(true);
    appMarketScreen->gameObject().SetActive(true);
    signUpScreen->SetActive(false);
    newAccountScreen->SetActive(false);

    chatListScreen->HideScreen();
    myAccountScreen->HideScreen();
    appMarketScreen->HideScreen();

    for (auto& chatScreen : chatScreens) {
        chatScreen->gameObject().SetActive(true);
        chatScreen->HideScreen();
    }

    ShowStartScreen();
}

void PhoneController::ShowStartScreen() {
    Platform::Debug::Log("Calling show start screen");
    switch (startScreen) {
        case Screens::ChatListScreen:
            Platform::Debug::Log("Calling show chatlist screen");
            chatListScreen->ShowScreen();
            if (alwaysOpenScreenAtFront) {
                chatListScreen->BringScreenToFront();
                userOfflinePopup->SetAsLastSibling();
            }
            ShowFooterOnTop();
            NotificationToFront();
            break;
        case Screens::MyAccountScreen:
            Platform::Debug::Log("Calling show myaccount screen");
            myAccountScreen->ShowScreen();
            if (alwaysOpenScreenAtFront) {
                myAccountScreen->BringScreenToFront();
                userOfflinePopup->SetAsLastSibling();
            }
            NotificationToFront();
            break;
        case Screens::SignUpScreen:
            chatListScreen->ShowScreen();
            signUpScreen->SetActive(true);
            if (alwaysOpenScreenAtFront) {
                signUpScreen->SetAsLastSibling();
                userOfflinePopup->SetAsLastSibling();
            }
            NotificationToFront();
            // The reader signs up first: no banner to repeat when the phone is handed over.
            initiNotificationShown = true;
            break;
        default:
            chatListScreen->ShowScreen();
            break;
    }
}

void PhoneController::SetInteractionObject(
    Platform::Ref<Interactables::InteractionPhone> _interactionController) {
    interactionController = _interactionController;
}

void PhoneController::SetInteractibility(bool _isInteractable) {
    // The first hand-over repeats the banner the chat list prepared when it was built.
    if (!_isInteractable || initiNotificationShown) return;
    notification->ShowLastNotification();
    initiNotificationShown = true;
}

void PhoneController::FrontStep(IPhoneScreen& screen) {
    if (!alwaysOpenScreenAtFront) return;
    screen.BringScreenToFront();
    userOfflinePopup->SetAsLastSibling();
}

void PhoneController::FrontStep(Platform::GameObject& screen) {
    if (!alwaysOpenScreenAtFront) return;
    screen.SetAsLastSibling();
    userOfflinePopup->SetAsLastSibling();
}

void PhoneController::ShowFooterOnTop() {
    footer->SetActive(true);
    footer->SetAsLastSibling();
}

void PhoneController::NotificationToFront() {
    notification->gameObject().SetAsLastSibling();
}

void PhoneController::OpenChatListScreen() {
    FrontStep(*chatListScreen);
    chatListScreen->ShowScreen();
    ShowFooterOnTop();
    NotificationToFront();
    notification->ShowLastNotification();
}

void PhoneController::OpenMyAccountScreen() {
    FrontStep(*myAccountScreen);
    myAccountScreen->ShowScreen();
    ShowFooterOnTop();
    NotificationToFront();
}

void PhoneController::OpenAppMarketScreen() {
    FrontStep(*appMarketScreen);
    appMarketScreen->ShowScreen();
    NotificationToFront();
}

void PhoneController::OpenSignUpScreen() {
    signUpScreen->SetActive(true);
    FrontStep(*signUpScreen);
    NotificationToFront();
}

void PhoneController::OpenNewAccountScreen() {
    newAccountScreen->SetActive(true);
    FrontStep(*newAccountScreen);
    NotificationToFront();
}

void PhoneController::OpenChatScreen(int index) {
    ChatScreen& chatScreen = *Support::At(chatScreens, index, "chatScreens");
    FrontStep(chatScreen);
    chatScreen.ShowScreen();
}

void PhoneController::CloseChatListScreen() {
    chatListScreen->HideScreen();
}

void PhoneController::CloseMyAccountScreen() {
    myAccountScreen->HideScreen();
}

void PhoneController::CloseAppMarketScreen() {
    appMarketScreen->HideScreen();
}

void PhoneController::CloseSignUpScreen() {
    signUpScreen->SetActive(false);
}

void PhoneController::CloseNewAccountScreen() {
    newAccountScreen->SetActive(false);
}

void PhoneController::CloseScreen(Platform::Ref<ChatScreen> chatScreen) {
    const ChatScreen* wanted = chatScreen.Get();
    if (!wanted) return;
    for (auto& entry : chatScreens) {
        if (entry.Get() != wanted) continue;
        entry->HideScreen();
        return;
    }
}

void PhoneController::EndPhoneConversation() {
    if (!interactionController)
        Support::Fail(
            "EndPhoneConversation: no interaction holds the phone (interactionController is set "
            "when a VEL.Interactables.InteractionPhone whose phController names this phone "
            "starts)");
    interactionController->EndInteraction();
}

void PhoneController::PlayButtonClickAudio() {
    audioPlayer->clip = buttonClickAudio;
    audioPlayer->Play();
}

void PhoneController::CheckScene(Platform::CheckContext& context) const {
    const size_t count = chatScreens.size();
    ForEachCallTo(
        *this, "OpenChatScreen",
        [&](const Platform::PersistentCall& call, const std::string& caller) {
            const int* index = std::get_if<int>(&call.argument);
            if (!index || (*index >= 0 && static_cast<size_t>(*index) < count)) return;
            std::string message = caller + " calls OpenChatScreen(" + std::to_string(*index) + ")";
            if (count == 0)
                message += ", but chatScreens is empty";
            else
                message += ", but chatScreens has chat numbers 0.." + std::to_string(count - 1);
            context.Error("chatScreens", message);
        });
}

}  // namespace VEL::Phone
