/*
 * Holds the contacts in users and rebuilds all rows from that list, online contacts under one
 * heading and offline ones under another. Setup and AddUser both end in PopulateChatList, so a
 * change made only to a row is lost at the next rebuild. Each row is filled by its entry
 * controller and takes its click from the contact or from an event shared by the offline ones.
 */
#include "phone/ChatListScreen.h"

#include "phone/ChatListEntryController.h"
#include "phone/NotificationController.h"
#include "phone/PhoneSupport.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace VEL::Phone {

const char* ChatListScreen::StatusName(UserStatus status) {
    switch (status) {
        case UserStatus::Online:
            return "Online";
        case UserStatus::Offline:
            return "Offline";
    }
    return "";
}

void ChatListScreen::Awake() {
    InitialSetup();
}

void ChatListScreen::InitialSetup() {
    FetchAnimator();
    PopulateChatList();
}

// Goes through users twice, which keeps the list's order within each group. A heading is placed
// with its group's first contact, so an empty group has none. With B offline, then A and C online,
// the rows are A, C, then B, and nobody is announced because the first contact is offline.
void ChatListScreen::PopulateChatList() {
    // Old rows go first, so that a repeated call replaces the list instead of doubling it.
    Support::DestroyChildren(*chatListHolder);

    bool first = true;
    for (size_t i = 0; i < users.size(); ++i) {
        if (users[i].status != UserStatus::Online) continue;
        if (first) PlaceCategoryInfo(UserStatus::Online);
        first = false;
        // Only a first contact that is online is announced.
        PlaceChatListEntry(users[i], i == 0);
    }
    first = true;
    for (const ChatUser& user : users) {
        if (user.status != UserStatus::Offline) continue;
        if (first) PlaceCategoryInfo(UserStatus::Offline);
        first = false;
        PlaceChatListEntry(user, false);
    }
}

void ChatListScreen::PlaceCategoryInfo(UserStatus status) {
    Platform::GameObject& heading =
        Support::Spawn(categoryInfoPrefab, *chatListHolder, "categoryInfoPrefab");
    Support::FirstText(heading, "categoryInfoPrefab").text = StatusName(status);
}

void ChatListScreen::PlaceChatListEntry(const ChatUser& user, bool showNotification) {
    Platform::GameObject& row =
        Support::Spawn(chatListEntryPrefab, *chatListHolder, "chatListEntryPrefab");
    auto* entry = row.GetComponent<ChatListEntryController>();
    if (!entry)
        Support::Fail(
            "the template of 'chatListEntryPrefab' has no "
            "VEL.Phone.ChatListEntryController on its root");
    entry->SetData(user.userPicture, user.userName, StatusName(user.status));

    if (user.status != UserStatus::Online && user.status != UserStatus::Offline) return;
    auto* button = row.GetComponent<Platform::Button>();
    if (!button) Support::Fail("the template of 'chatListEntryPrefab' has no Button on its root");
    if (user.status == UserStatus::Offline) {
        // An offline contact's own clickEvent is not used.
        button->onClick = offlineUserClickEvent;
        return;
    }
    button->onClick = user.clickEvent;
    // A phone without a notification banner (it is optional) shows the row only.
    if (showNotification && !notification.IsUnset())
        notification->ShowNotification(user.userName + " is online. Tap to chat!", 5,
                                       user.clickEvent);
}

void ChatListScreen::AddUser(const Platform::SpritePtr& profileImage,
                             const std::string& profileName, UserStatus onlineStatus,
                             const Platform::Event<>& buttonClickEvent) {
    ChatUser user;
    user.userName = profileName;
    user.userPicture = profileImage;
    user.status = onlineStatus;
    user.clickEvent = buttonClickEvent;
    // Placing the newcomer at index 0 is what makes the rebuild below announce it when it is
    // online.
    users.insert(users.begin(), std::move(user));
    PopulateChatList();
}

}  // namespace VEL::Phone
