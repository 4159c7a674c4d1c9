/*
 * Describes the phone's enums, records and components to a type registry, each under a string name
 * with its fields, operations and rules. RegisterPhoneTypes is the one way in and passes the same
 * registry to five helpers, one per part of the phone. Types are written as chains in which
 * Needed, NeededWhen and Range qualify the field just before them, so a field moved alone leaves
 * its rule on another. Renaming a C++ member leaves its quoted name as it was. The four animated
 * screens share two templates for their common members.
 */
#include "phone/PhoneTypes.h"

#include "phone/AppMarketScreen.h"
#include "phone/ChatController.h"
#include "phone/ChatListEntryController.h"
#include "phone/ChatListScreen.h"
#include "phone/ChatScreen.h"
#include "phone/InteractionPhone.h"
#include "phone/MyAccountScreen.h"
#include "phone/NotificationController.h"
#include "phone/PhoneController.h"
#include "phone/PhoneManager.h"
#include "phone/ReplySelectController.h"
#include "platform/animation/Animator.h"
#include "platform/core/TypeRegistry.h"
#include "platform/media/AudioSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"

using namespace VEL::Phone;
using VEL::Interactables::InteractionPhone;

namespace {

// The operations every animated phone screen has, and its trigger fields.
template <class T>
void ScreenOperations(Platform::TypeBuilder<T>& type) {
    // Held names a value that is set while the phone runs, here the Animator, with a text saying
    // when. Since it comes from the same object, the four screens that call this helper each also
    // require an Animator.
    type.Held(&T::ScreenAnimator, "screenAnimator",
              "in the screen's set-up, to the Animator on the same object")
        .Op("ResetAnimTriggers", &T::ResetAnimTriggers)
        .Op("ShowScreen", &T::ShowScreen)
        .Op("HideScreen", &T::HideScreen)
        .Op("BringScreenToFront", &T::BringScreenToFront);
}

// Needs showTrigger and closeTrigger members on T. Being separate from ScreenOperations, it lets a
// screen list its own fields first, then this group, then its operations.
template <class T>
void AnimationSettings(Platform::TypeBuilder<T>& type) {
    type.Group("Animation Settings")
        .Field(&T::showTrigger, "showTrigger")
        .Field(&T::closeTrigger, "closeTrigger");
}

void RegisterPhoneController(Platform::TypeRegistry& registry) {
    using Screens = PhoneController::Screens;
    // Covers three of the phone's screens. The chat, app market and new account screens have Open
    // operations below but no value here, so this enum cannot name them.
    registry.Enum<Screens>("VEL.Phone.PhoneController.Screens",
                           {{"ChatListScreen", 0}, {"MyAccountScreen", 1}, {"SignUpScreen", 2}});

    // Only chatListScreen and chatScreens are marked as needed, so no mark here asks for the
    // sign-up, account or app market screens, the footer, the notification or the offline popup.
    // interactionController is not a field to fill in: an InteractionPhone that points at this
    // phone sets it on starting. CheckScene adds a check of the class's own to those marks.
    registry.Component<PhoneController>("VEL.Phone.PhoneController")
        .Requires<Platform::AudioSource>()
        .Group("Phone Screens")
        .Field(&PhoneController::chatListScreen, "chatListScreen")
        .Needed()
        .Field(&PhoneController::myAccountScreen, "myAccountScreen")
        .Field(&PhoneController::signUpScreen, "signUpScreen")
        .Field(&PhoneController::newAccountScreen, "newAccountScreen")
        .Field(&PhoneController::chatScreens, "chatScreens")
        .Needed()
        .Field(&PhoneController::appMarketScreen, "appMarketScreen")
        .Group("Footer")
        .Field(&PhoneController::footer, "footer")
        .Group("Notification Panel")
        .Field(&PhoneController::notification, "notification")
        .Group("Popups")
        .Field(&PhoneController::userOfflinePopup, "userOfflinePopup")
        .Group("Screen Settings")
        .Field(&PhoneController::startScreen, "startScreen")
        .Field(&PhoneController::alwaysOpenScreenAtFront, "alwaysOpenScreenAtFront")
        .Group("Audio Settings")
        .Field(&PhoneController::buttonClickAudio, "buttonClickAudio")
        .Op("InitialSetup", &PhoneController::InitialSetup)
        .Op("ShowStartScreen", &PhoneController::ShowStartScreen)
        .Op("SetInteractionObject", &PhoneController::SetInteractionObject)
        .Op("SetInteractibility", &PhoneController::SetInteractibility)
        .Op("OpenChatListScreen", &PhoneController::OpenChatListScreen)
        .Op("OpenMyAccountScreen", &PhoneController::OpenMyAccountScreen)
        .Op("OpenAppMarketScreen", &PhoneController::OpenAppMarketScreen)
        .Op("OpenSignUpScreen", &PhoneController::OpenSignUpScreen)
        .Op("OpenNewAccountScreen", &PhoneController::OpenNewAccountScreen)
        .Op("OpenChatScreen", &PhoneController::OpenChatScreen)
        .Op("CloseChatListScreen", &PhoneController::CloseChatListScreen)
        .Op("CloseMyAccountScreen", &PhoneController::CloseMyAccountScreen)
        .Op("CloseAppMarketScreen", &PhoneController::CloseAppMarketScreen)
        .Op("CloseSignUpScreen", &PhoneController::CloseSignUpScreen)
        .Op("CloseNewAccountScreen", &PhoneController::CloseNewAccountScreen)
        .Op("CloseScreen", &PhoneController::CloseScreen)
        .Op("EndPhoneConversation", &PhoneController::EndPhoneConversation)
        .Op("PlayButtonClickAudio", &PhoneController::PlayButtonClickAudio)
        .Held(&PhoneController::InteractionController, "interactionController",
              "when a VEL.Interactables.InteractionPhone whose phController names this phone "
              "starts")
        .Check(&PhoneController::CheckScene);

    // Kept in a variable, unlike the single-chain registrations, because AnimationSettings and
    // ScreenOperations each take the builder by non-const reference and must add to the same one.
    auto account = registry.Component<MyAccountScreen>("VEL.Phone.MyAccountScreen");
    account.Requires<Platform::Animator>();
    AnimationSettings(account);
    account.Op("InitialSetup", &MyAccountScreen::InitialSetup);
    ScreenOperations(account);

    // A chat screen shares its object with a ChatController: Requires asks for one there, and
    // Awake stores it as chatController. RegisterChat, which describes ChatController, runs after
    // this, so the requirement is stated before that type is registered.
    auto chat = registry.Component<ChatScreen>("VEL.Phone.ChatScreen");
    chat.Requires<Platform::Animator>().Requires<ChatController>();
    AnimationSettings(chat);
    chat.Op("InitialSetup", &ChatScreen::InitialSetup)
        .Held(&ChatScreen::Chat, "chatController",
              "in Awake, to the VEL.Phone.ChatController on the same object");
    ScreenOperations(chat);

    // Has a single chatScreen where PhoneController has chatScreens, and carries no needed field,
    // required component or check.
    registry.Component<PhoneManager>("VEL.Phone.PhoneManager")
        .Group("Account Settings")
        .Field(&PhoneManager::showNewAccountAtStart, "showNewAccountAtStart")
        .Group("Screen Settings")
        .Field(&PhoneManager::newAccountScreen, "newAccountScreen")
        .Field(&PhoneManager::myAccountScreen, "myAccountScreen")
        .Field(&PhoneManager::chatListScreen, "chatListScreen")
        .Field(&PhoneManager::chatScreen, "chatScreen")
        .Group("Footer Settings")
        .Field(&PhoneManager::modeFooter, "modeFooter")
        .Op("InitialSetup", &PhoneManager::InitialSetup);
}

// Whether the conversation shows bubbles of `type`: a message of it, or a reply of it that a
// branch offers (an end branch offers none), so that the bubble's template is needed.
template <ChatController::BubbleType type>
bool ShowsBubble(const ChatController& chat) {
    // Used for each of the four bubble templates, with the type as a template argument so that
    // every instance is a plain function taking just the chat. Stops at the first match; a chat
    // without branches matches nothing, so none of the four templates is needed.
    for (const ChatController::ConversationBranch& branch : chat.convoBranches) {
        for (const ChatController::ChatEntry& m : branch.messages)
            if (m.bubbleType == type) return true;
        // Messages count before this test, replies only after it. Take a branch with a Small
        // message and a Picture reply, then an end branch with a Medium message and a Large reply:
        // Small, Picture and Medium give true, but Large gives false, because the end branch is
        // left before its replies are read.
        if (branch.endBranch) continue;
        for (const ChatController::ReplyEntry& r : branch.replies)
            if (r.bubbleType == type) return true;
    }
    return false;
}

void RegisterChat(Platform::TypeRegistry& registry) {
    using Chat = ChatController;
    registry.Enum<Chat::BubbleType>("VEL.Phone.ChatController.BubbleType",
                                    {{"Small", 0}, {"Medium", 1}, {"Large", 2}, {"Picture", 3}});
    registry.Enum<Chat::EntryType>("VEL.Phone.ChatController.EntryType",
                                   {{"Recieve", 0}, {"Reply", 1}});
    registry.Enum<Chat::SFX>("VEL.Phone.ChatController.SFX",
                             {{"Typing", 0}, {"Msg_Receive", 1}, {"Msg_Send", 2}});
    // A Picture entry has to bring its own chatPic, while entries of the other three bubble types
    // may leave it unset. The condition gets the one entry it judges, so a chat can mix both
    // kinds.
    registry.Record<Chat::ChatEntry>("VEL.Phone.ChatController.ChatEntry")
        .Field(&Chat::ChatEntry::chatMsg, "chatMsg")
        .Field(&Chat::ChatEntry::chatPic, "chatPic")
        .NeededWhen(
            "bubbleType is Picture",
            [](const Chat::ChatEntry& e) { return e.bubbleType == Chat::BubbleType::Picture; })
        .Field(&Chat::ChatEntry::bubbleType, "bubbleType")
        .Field(&Chat::ChatEntry::OnClickEvent, "OnClickEvent");
    // Same picture rule as for messages: ReplySelectController puts chatPic on the button of a
    // Picture reply. For the other types it puts shortText there instead, and replyBranchIndex is
    // what the button hands back when tapped.
    registry.Record<Chat::ReplyEntry>("VEL.Phone.ChatController.ReplyEntry")
        .Field(&Chat::ReplyEntry::chatMsg, "chatMsg")
        .Field(&Chat::ReplyEntry::shortText, "shortText")
        .Field(&Chat::ReplyEntry::chatPic, "chatPic")
        .NeededWhen(
            "bubbleType is Picture",
            [](const Chat::ReplyEntry& e) { return e.bubbleType == Chat::BubbleType::Picture; })
        .Field(&Chat::ReplyEntry::bubbleType, "bubbleType")
        .Field(&Chat::ReplyEntry::replyBranchIndex, "replyBranchIndex");
    registry.Record<Chat::ConversationBranch>("VEL.Phone.ChatController.ConversationBranch")
        .Field(&Chat::ConversationBranch::messages, "messages")
        .Field(&Chat::ConversationBranch::replies, "replies")
        .Field(&Chat::ConversationBranch::endBranch, "endBranch");

    // The four bubble templates are needed only when the conversation uses them, so a chat of
    // Small messages and replies can leave mediumBubble, largeBubble and picBubble unset. The
    // phone, holder, scroller, both typing indicators and reply selector are needed whatever the
    // chat contains, while the sound clips carry no mark. ContinueChat is overloaded, and the int
    // argument of Op picks the form that takes a single int; ReplySelectController calls another
    // with the chosen reply and its branch index.
    registry.Component<Chat>("VEL.Phone.ChatController")
        .Requires<Platform::AudioSource>()
        .Group("Phone Controller")
        .Field(&Chat::phController, "phController")
        .Needed()
        .Group("Msg Bubble Holder")
        .Field(&Chat::msgBubbleHolder, "msgBubbleHolder")
        .Needed()
        .Group("Scroll Rect")
        .Field(&Chat::bodyScroller, "bodyScroller")
        .Needed()
        .Group("Chat Bubble Prefabs")
        .Field(&Chat::smallBubble, "smallBubble")
        .NeededWhen("a message or reply is Small", &ShowsBubble<Chat::BubbleType::Small>)
        .Field(&Chat::mediumBubble, "mediumBubble")
        .NeededWhen("a message or reply is Medium", &ShowsBubble<Chat::BubbleType::Medium>)
        .Field(&Chat::largeBubble, "largeBubble")
        .NeededWhen("a message or reply is Large", &ShowsBubble<Chat::BubbleType::Large>)
        .Field(&Chat::picBubble, "picBubble")
        .NeededWhen("a message or reply is Picture", &ShowsBubble<Chat::BubbleType::Picture>)
        .Group("Chat Bubble Color Settings")
        .Field(&Chat::useColorSettings, "useColorSettings")
        .Field(&Chat::msgReceiveColor, "msgReceiveColor")
        .Field(&Chat::msgSendColor, "msgSendColor")
        .Group("Typing Indicator")
        .Field(&Chat::typingIndicator, "typingIndicator")
        .Needed()
        .Field(&Chat::replyTypingIndicator, "replyTypingIndicator")
        .Needed()
        .Group("Reply Settings")
        .Field(&Chat::replySelectorDisplay, "replySelectorDisplay")
        .Needed()
        .Group("Timer Settings")
        .Field(&Chat::minTimeSmallBubble, "minTimeSmallBubble")
        .Field(&Chat::maxTimeSmallBubble, "maxTimeSmallBubble")
        .Field(&Chat::minTimeMedBubble, "minTimeMedBubble")
        .Field(&Chat::maxTimeMedBubble, "maxTimeMedBubble")
        .Field(&Chat::minTimeLargeBubble, "minTimeLargeBubble")
        .Field(&Chat::maxTimeLargeBubble, "maxTimeLargeBubble")
        .Field(&Chat::minReplyStartTime, "minReplyStartTime")
        .Field(&Chat::maxReplyStartTime, "maxReplyStartTime")
        .Group("Scroll Settings")
        .Field(&Chat::normalizedVerticalScrollAmt, "normalizedVerticalScrollAmt")
        .Group("Audio Settings")
        .Field(&Chat::typingAudio, "typingAudio")
        .Field(&Chat::msgReceiveAudio, "msgReceiveAudio")
        .Field(&Chat::msgSendAudio, "msgSendAudio")
        .Group("Conversation")
        .Field(&Chat::convoBranches, "convoBranches")
        .Op("InitialSetup", &Chat::InitialSetup)
        .Op("StartChat", &Chat::StartChat)
        .Op<int>("ContinueChat", &Chat::ContinueChat)
        .Op("DisplayReplyOptions", &Chat::DisplayReplyOptions)
        .Op("EndConversation", &Chat::EndConversation)
        .Check(&Chat::CheckScene);

    using Replies = ReplySelectController;
    // replyPicPrefab carries no Needed mark: it is spawned only for Picture replies, so a phone
    // whose replies are all text does without it. The footer heights have defaults of 200 and 400
    // in the class. DisplayReplyOptions, which takes a list of replies and a chat, is not an
    // operation here, yet it is the call that sets currentChatController. That member is private,
    // so Held reads it through CurrentChat.
    registry.Component<Replies>("VEL.Phone.ReplySelectController")
        .Group("Reply Button Holder")
        .Field(&Replies::replyButtonHolder, "replyButtonHolder")
        .Needed()
        .Group("Reply Prefab")
        .Field(&Replies::replyPrefab, "replyPrefab")
        .Needed()
        .Field(&Replies::replyPicPrefab, "replyPicPrefab")
        .Group("Footer Settings")
        .Field(&Replies::replyFooterLayout, "replyFooterLayout")
        .Needed()
        .Field(&Replies::normalFooterHeight, "normalFooterHeight")
        .Field(&Replies::replyFooterHeight, "replyFooterHeight")
        .Field(&Replies::normalFooter, "normalFooter")
        .Needed()
        .Field(&Replies::replyFooter, "replyFooter")
        .Needed()
        .Op("InitialSetup", &Replies::InitialSetup)
        .Op("ShowNormalFooter", &Replies::ShowNormalFooter)
        .Op("ShowReplyFooter", &Replies::ShowReplyFooter)
        .Op("SelectReply", &Replies::SelectReply)
        .Held(&Replies::CurrentChat, "currentChatController",
              "when a VEL.Phone.ChatController offers its replies through this selector");
}

void RegisterChatList(Platform::TypeRegistry& registry) {
    using List = ChatListScreen;
    registry.Enum<List::UserStatus>("VEL.Phone.ChatListScreen.UserStatus",
                                    {{"Online", 0}, {"Offline", 1}});
    registry.Record<List::ChatUser>("VEL.Phone.ChatListScreen.ChatUser")
        .Field(&List::ChatUser::userName, "userName")
        .Field(&List::ChatUser::userPicture, "userPicture")
        .Field(&List::ChatUser::status, "status")
        .Field(&List::ChatUser::clickEvent, "clickEvent");

    // The holder and both templates are needed even when users is empty, while notification is
    // optional. The builder stays in a variable for the two shared helpers, as with the account
    // screen.
    auto list = registry.Component<List>("VEL.Phone.ChatListScreen");
    list.Requires<Platform::Animator>()
        .Group("User Data")
        .Field(&List::users, "users")
        .Group("Offline User Event")
        .Field(&List::offlineUserClickEvent, "offlineUserClickEvent")
        .Group("UI Elements")
        .Field(&List::chatListHolder, "chatListHolder")
        .Needed()
        .Group("Notification Control")
        .Field(&List::notification, "notification")
        .Group("Prefabs")
        .Field(&List::categoryInfoPrefab, "categoryInfoPrefab")
        .Needed()
        .Field(&List::chatListEntryPrefab, "chatListEntryPrefab")
        .Needed();
    AnimationSettings(list);
    list.Op("InitialSetup", &List::InitialSetup).Op("PopulateChatList", &List::PopulateChatList);
    ScreenOperations(list);

    using Entry = ChatListEntryController;
    registry.Component<Entry>("VEL.Phone.ChatListEntryController")
        .Group("UI Elements")
        .Field(&Entry::profileImage, "profileImage")
        .Needed()
        .Field(&Entry::profileNameText, "profileNameText")
        .Needed()
        .Field(&Entry::statusText, "statusText")
        .Needed()
        .Field(&Entry::statusImage, "statusImage")
        .Needed()
        .Group("Status Color")
        .Field(&Entry::onlineColor, "onlineColor")
        .Field(&Entry::offlineColor, "offlineColor");

    using Banner = NotificationController;
    // Requires both an Animator and a Button. Its animation fields are openTrigger and
    // closeTrigger, so AnimationSettings, which looks for showTrigger, does not fit, and its
    // operations differ from those ScreenOperations adds.
    registry.Component<Banner>("VEL.Phone.NotificationController")
        .Requires<Platform::Animator>()
        .Requires<Platform::Button>()
        .Group("UI Elements")
        .Field(&Banner::notificationText, "notificationText")
        .Needed()
        .Group("Animation Settings")
        .Field(&Banner::openTrigger, "openTrigger")
        .Field(&Banner::closeTrigger, "closeTrigger")
        .Op("Initialize", &Banner::Initialize)
        .Op("ShowLastNotification", &Banner::ShowLastNotification)
        .Op("CloseNotification", &Banner::CloseNotification)
        .Op("ResetTriggers", &Banner::ResetTriggers)
        .Op("SetTrigger", &Banner::SetTrigger);
}

void RegisterAppMarket(Platform::TypeRegistry& registry) {
    using Market = AppMarketScreen;
    // The install button, the two holders, the popup and the progress image are needed, while
    // phController is optional here, unlike in ChatController and InteractionPhone. userImage,
    // userName, userStatus and userClickEvent line up with the four fields of a ChatUser record.
    auto market = registry.Component<Market>("VEL.Phone.AppMarketScreen");
    market.Requires<Platform::Animator>()
        .Group("UI Elements")
        .Field(&Market::installButton, "installButton")
        .Needed()
        .Field(&Market::installingHolder, "installingHolder")
        .Needed()
        .Field(&Market::installedHolder, "installedHolder")
        .Needed()
        .Field(&Market::installationCompletePopup, "installationCompletePopup")
        .Needed()
        .Group("Installation Settings")
        .Field(&Market::progressFillImage, "progressFillImage")
        .Needed()
        .Field(&Market::installationTime, "installationTime")
        .Group("Phone Controller")
        .Field(&Market::phController, "phController")
        .Group("New User Settings")
        .Field(&Market::addNewUserOnMarketClose, "addNewUserOnMarketClose")
        .Field(&Market::userImage, "userImage")
        .Field(&Market::userName, "userName")
        .Field(&Market::userStatus, "userStatus")
        .Field(&Market::userClickEvent, "userClickEvent");
    AnimationSettings(market);
    market.Op("InitialSetup", &Market::InitialSetup)
        .Op("InstallButtonClick", &Market::InstallButtonClick)
        .Op("ShowInstallationComplete", &Market::ShowInstallationComplete)
        .Op("CloseAppMarket", &Market::CloseAppMarket);
    ScreenOperations(market);
}

void RegisterInteraction(Platform::TypeRegistry& registry) {
    // The only phone type with a menu path. Its needed phController also decides which phone gets
    // its interactionController set, as the text in PhoneController's registration states. Range
    // limits timelineResumeDelay to 0 through 10, and moving it behind another field would limit
    // that one instead.
    registry.Component<InteractionPhone>("VEL.Interactables.InteractionPhone")
        .Menu("VEL/Interactions/Phone/Interaction")
        .Group("Phone Controller")
        .Field(&InteractionPhone::phController, "phController")
        .Needed()
        .Group("Timeline Settings")
        .Field(&InteractionPhone::pauseTimelineOnInteraction, "pauseTimelineOnInteraction")
        .Field(&InteractionPhone::timelineResumeDelay, "timelineResumeDelay")
        .Range(0, 10)
        .Op("StartInteraction", &InteractionPhone::StartInteraction)
        .Op("EndInteraction", &InteractionPhone::EndInteraction)
        .Op("OnStart", &InteractionPhone::OnStart)
        .Op("OnEnd", &InteractionPhone::OnEnd)
        .Op("InitialSetup", &InteractionPhone::InitialSetup)
        .Op("SetElementsInteractableObject", &InteractionPhone::SetElementsInteractableObject)
        .Op("SetElementsInteractibility", &InteractionPhone::SetElementsInteractibility);
}

}  // namespace

// Each helper registers its own set of types, so no name is registered twice in one call.
void RegisterPhoneTypes(Platform::TypeRegistry& registry) {
    RegisterPhoneController(registry);
    RegisterChat(registry);
    RegisterChatList(registry);
    RegisterAppMarket(registry);
    RegisterInteraction(registry);
}
