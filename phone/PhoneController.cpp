/*
 * Directs the phone's screens: Start prepares the screen objects, closes the animated ones and
 * opens the start screen, after which the Open and Close methods take over. Raising moves an
 * object to the last place among its siblings, so the order of calls decides what ends on top:
 * screen, offline popup, footer, banner. The story's interaction registers itself through
 * SetInteractionObject, and EndPhoneConversation returns control through that reference.
 * initiNotificationShown limits the banner repeat at hand-over to one.
 */
#include "phone/PhoneController.h"

#include <string>
#include <string_view>

#include "phone/AppMarketScreen.h"
#include "phone/ChatListScreen.h"
#include "phone/ChatScreen.h"
#include "phone/InteractionPhone.h"
#include "phone/MyAccountScreen.h"
#include "phone/NotificationController.h"
#include "phone/PhoneSupport.h"
#include "platform/core/CheckContext.h"
#include "platform/core/Engine.h"
#include "platform/core/OutOfRange.h"
#include "platform/media/AudioSource.h"
#include "player/SceneCalls.h"

namespace VEL::Phone {

void PhoneController::Start() {
    InitialSetup();
}

// A story's phone may leave out every screen but the chat list (a phone of chats only): the
// phone skips what is absent, and an operation that needs an absent screen says so in one
// error line. Set screens keep their full behaviour. A screen that was set and then destroyed
// is not absent: using it is still the engine's missing-reference error.
namespace {
template <class R>
bool Present(const R& ref) {
    return !ref.IsUnset();
}
}  // namespace

// Takes the result of the presence test instead of the reference, so one function serves fields of
// different types.
bool PhoneController::Needs(bool present, const char* operation, const char* field) const {
    if (present) return true;
    Platform::LogErrorOf(
        *this, std::string(operation) + " needs '" + field + "', which this phone leaves out");
    return false;
}

void PhoneController::InitialSetup() {
    audioPlayer = GetComponent<Platform::AudioSource>();

    // The animated screens are switched on because they close through an animator trigger, not by
    // deactivation. The sign-up and new-account screens are plain objects, so they are simply
    // switched off.
    chatListScreen->gameObject().SetActive(true);
    if (Present(myAccountScreen)) myAccountScreen->gameObject().SetActive(true);
    if (Present(appMarketScreen)) appMarketScreen->gameObject().SetActive(true);
    if (Present(signUpScreen)) signUpScreen->SetActive(false);
    if (Present(newAccountScreen)) newAccountScreen->SetActive(false);

    chatListScreen->HideScreen();
    if (Present(myAccountScreen)) myAccountScreen->HideScreen();
    if (Present(appMarketScreen)) appMarketScreen->HideScreen();

    for (auto& chatScreen : chatScreens) {
        chatScreen->gameObject().SetActive(true);
        chatScreen->HideScreen();
    }

    // Must follow the HideScreen calls: the last trigger request wins, so in the reverse order the
    // start screen would be told to close again.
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
                PopupToFront();
            }
            // Footer and banner are raised even when alwaysOpenScreenAtFront is false; that flag
            // governs only the screen and the offline popup.
            ShowFooterOnTop();
            NotificationToFront();
            break;
        case Screens::MyAccountScreen:
            Platform::Debug::Log("Calling show myaccount screen");
            if (!Needs(Present(myAccountScreen), "the start screen MyAccountScreen",
                       "myAccountScreen"))
                break;
            myAccountScreen->ShowScreen();
            if (alwaysOpenScreenAtFront) {
                myAccountScreen->BringScreenToFront();
                PopupToFront();
            }
            NotificationToFront();
            break;
        case Screens::SignUpScreen:
            // The chat list opens before the presence test, so a phone without a sign-up screen
            // still shows something. That path leaves initiNotificationShown false, and the first
            // hand-over can still repeat the banner.
            chatListScreen->ShowScreen();
            if (!Needs(Present(signUpScreen), "the start screen SignUpScreen", "signUpScreen"))
                break;
            signUpScreen->SetActive(true);
            if (alwaysOpenScreenAtFront) {
                signUpScreen->SetAsLastSibling();
                PopupToFront();
            }
            NotificationToFront();
            // The reader signs up first: no banner to repeat when the phone is handed over.
            initiNotificationShown = true;
            break;
        // A value outside the three enumerators shows the chat list without raising anything.
        default:
            chatListScreen->ShowScreen();
            break;
    }
}

// InteractionPhone calls this from its Start. A later registration replaces the earlier one, so
// one interaction at a time receives the end of the conversation.
void PhoneController::SetInteractionObject(
    Platform::Ref<Interactables::InteractionPhone> _interactionController) {
    interactionController = _interactionController;
}

// InteractionPhone first reports false during its set-up, which must not use up the single repeat.
// For the calls false, true, true with the flag still unset, only the second replays the banner;
// the third finds the flag set.
void PhoneController::SetInteractibility(bool _isInteractable) {
    // The first hand-over repeats the banner the chat list prepared when it was built.
    if (!_isInteractable || initiNotificationShown) return;
    if (Present(notification)) notification->ShowLastNotification();
    initiNotificationShown = true;
}

void PhoneController::FrontStep(IPhoneScreen& screen) {
    if (!alwaysOpenScreenAtFront) return;
    screen.BringScreenToFront();
    PopupToFront();
}

// Serves the screens that are bare game objects, sign-up and new-account, which have no
// BringScreenToFront.
void PhoneController::FrontStep(Platform::GameObject& screen) {
    if (!alwaysOpenScreenAtFront) return;
    screen.SetAsLastSibling();
    PopupToFront();
}

void PhoneController::PopupToFront() {
    if (Present(userOfflinePopup)) userOfflinePopup->SetAsLastSibling();
}

// Switches the footer on as well as raising it; no method of this class switches it off again.
void PhoneController::ShowFooterOnTop() {
    if (!Present(footer)) return;
    footer->SetActive(true);
    footer->SetAsLastSibling();
}

void PhoneController::NotificationToFront() {
    if (Present(notification)) notification->gameObject().SetAsLastSibling();
}

void PhoneController::OpenChatListScreen() {
    FrontStep(*chatListScreen);
    chatListScreen->ShowScreen();
    ShowFooterOnTop();
    NotificationToFront();
    // Replays the banner at each opening, whatever initiNotificationShown says, and leaves that
    // flag alone, so the first hand-over may still repeat it.
    if (Present(notification)) notification->ShowLastNotification();
}

void PhoneController::OpenMyAccountScreen() {
    if (!Needs(Present(myAccountScreen), "OpenMyAccountScreen", "myAccountScreen")) return;
    FrontStep(*myAccountScreen);
    myAccountScreen->ShowScreen();
    ShowFooterOnTop();
    NotificationToFront();
}

// Unlike the chat list and account screens, this one does not raise the footer, so a raised market
// screen can cover it.
void PhoneController::OpenAppMarketScreen() {
    if (!Needs(Present(appMarketScreen), "OpenAppMarketScreen", "appMarketScreen")) return;
    FrontStep(*appMarketScreen);
    appMarketScreen->ShowScreen();
    NotificationToFront();
}

void PhoneController::OpenSignUpScreen() {
    if (!Needs(Present(signUpScreen), "OpenSignUpScreen", "signUpScreen")) return;
    signUpScreen->SetActive(true);
    FrontStep(*signUpScreen);
    NotificationToFront();
}

void PhoneController::OpenNewAccountScreen() {
    if (!Needs(Present(newAccountScreen), "OpenNewAccountScreen", "newAccountScreen")) return;
    newAccountScreen->SetActive(true);
    FrontStep(*newAccountScreen);
    NotificationToFront();
}

void PhoneController::OpenChatScreen(int index) {
    // An invalid index throws here, before any screen is raised or shown: with three chats, 0 to 2
    // pass, while -1 and 3 fail.
    ChatScreen& chatScreen = *Support::At(chatScreens, index, "chatScreens");
    FrontStep(chatScreen);
    chatScreen.ShowScreen();
}

void PhoneController::CloseChatListScreen() {
    chatListScreen->HideScreen();
}

void PhoneController::CloseMyAccountScreen() {
    if (Needs(Present(myAccountScreen), "CloseMyAccountScreen", "myAccountScreen"))
        myAccountScreen->HideScreen();
}

void PhoneController::CloseAppMarketScreen() {
    if (Needs(Present(appMarketScreen), "CloseAppMarketScreen", "appMarketScreen"))
        appMarketScreen->HideScreen();
}

void PhoneController::CloseSignUpScreen() {
    if (Needs(Present(signUpScreen), "CloseSignUpScreen", "signUpScreen"))
        signUpScreen->SetActive(false);
}

void PhoneController::CloseNewAccountScreen() {
    if (Needs(Present(newAccountScreen), "CloseNewAccountScreen", "newAccountScreen"))
        newAccountScreen->SetActive(false);
}

// Compares object identity, so only a screen listed in chatScreens is closed; an empty reference
// or an unlisted screen is ignored without an error line. Returning at the first match keeps a
// screen listed twice from being hidden twice.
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
    // Fail throws, so the call below is not reached without a registered interaction. The
    // reference is kept afterwards, and the same interaction can hold the phone again.
    if (!interactionController)
        Support::Fail(
            "EndPhoneConversation: no interaction holds the phone (interactionController is set "
            "when a VEL.Interactables.InteractionPhone whose phController names this phone "
            "starts)");
    interactionController->EndInteraction();
}

// Assigns the clip at each press, so a changed buttonClickAudio is heard from the next click on.
// InitialSetup must have fetched audioPlayer first.
void PhoneController::PlayButtonClickAudio() {
    audioPlayer->clip = buttonClickAudio;
    audioPlayer->Play();
}

void PhoneController::CheckScene(Platform::CheckContext& context) const {
    struct Optional {
        bool present;
        const char* field;
        const char* operations;
    };
    const bool signUpStart = startScreen == Screens::SignUpScreen;
    const bool accountStart = startScreen == Screens::MyAccountScreen;
    for (const Optional& o : {
             Optional{Present(myAccountScreen), "myAccountScreen",
                      "OpenMyAccountScreen and CloseMyAccountScreen"},
             Optional{Present(appMarketScreen), "appMarketScreen",
                      "OpenAppMarketScreen and CloseAppMarketScreen"},
             Optional{Present(signUpScreen), "signUpScreen",
                      "OpenSignUpScreen and CloseSignUpScreen"},
             Optional{Present(newAccountScreen), "newAccountScreen",
                      "OpenNewAccountScreen and CloseNewAccountScreen"},
         }) {
        if (o.present) continue;
        // The row is matched by field name. With SignUpScreen as start screen, an empty
        // signUpScreen is an error, while an empty newAccountScreen stays a note, because the
        // phone can start without it.
        const bool atStart = (signUpStart && std::string_view(o.field) == "signUpScreen") ||
                             (accountStart && std::string_view(o.field) == "myAccountScreen");
        if (atStart)
            context.Error(o.field, std::string("is empty, but startScreen opens it first"));
        else
            context.Note(o.field, std::string("not set: ") + o.operations +
                                      " will do nothing but write an error line");
    }
    if (!Present(notification))
        context.Note("notification", "not set: the phone shows no notification banner");

    const size_t count = chatScreens.size();
    ForEachCallTo(
        context, *this, "OpenChatScreen",
        [&](const Platform::PersistentCall& call, const std::string& caller) {
            const int* index = std::get_if<int>(&call.argument);
            // Calls whose argument holds no int are passed over. With three chats, 0 to 2 return
            // here, while -1 and 3 go on to the error.
            if (!index || (*index >= 0 && static_cast<size_t>(*index) < count)) return;
            std::string message = caller + " calls OpenChatScreen(" + std::to_string(*index) + ")";
            // The empty list needs its own wording: count is unsigned, so count - 1 would wrap
            // round to a huge upper bound.
            if (count == 0)
                message += ", but chatScreens is empty";
            else
                message += ", but chatScreens has chat numbers 0.." + std::to_string(count - 1);
            context.Error("chatScreens", message);
        });
}

}  // namespace VEL::Phone
