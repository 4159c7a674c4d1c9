/*
 * Opens and closes one chat: ShowScreen sets off the inherited opening animation and then calls
 * StartChat on the controller fetched by InitialSetup, so it needs Awake to have run.
 */
#include "phone/ChatScreen.h"

#include "phone/ChatController.h"
#include "platform/core/Engine.h"

namespace VEL::Phone {

void ChatScreen::Awake() {
    InitialSetup();
}

void ChatScreen::InitialSetup() {
    FetchAnimator();
    chatController = GetComponent<ChatController>();
}

void ChatScreen::ShowScreen() {
    Platform::Debug::Log("Showing Start Screen");
    PhoneScreen::ShowScreen();
    chatController->StartChat();
}

void ChatScreen::HideScreen() {
    Platform::Debug::Log("Hiding Start Screen");
    PhoneScreen::HideScreen();
}

}  // namespace VEL::Phone
