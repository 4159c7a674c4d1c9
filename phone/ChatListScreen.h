#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "phone/PhoneScreen.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Value.h"

namespace VEL::Phone {

class NotificationController;

// The phone's contact list: a heading and the online contacts, then a heading and the offline
// ones, each row with picture, name and status. Built when the screen is created and rebuilt
// when a contact is added; a list whose first contact is online announces it with a banner.
class ChatListScreen : public PhoneScreen {
  public:
    enum class UserStatus : int32_t { Online = 0, Offline = 1 };

    struct ChatUser {
        std::string userName;
        Platform::SpritePtr userPicture;
        UserStatus status = UserStatus::Online;
        Platform::Event<> clickEvent;
    };

    // "Online", "Offline"; empty for any other value.
    static const char* StatusName(UserStatus status);

    std::vector<ChatUser> users;
    Platform::Event<> offlineUserClickEvent;
    Platform::Ref<Platform::GameObject> chatListHolder;
    Platform::Ref<NotificationController> notification;
    Platform::TemplatePtr categoryInfoPrefab;
    Platform::TemplatePtr chatListEntryPrefab;

    void Awake() override;

    void InitialSetup();
    void PopulateChatList();
    void PlaceCategoryInfo(UserStatus status);
    void PlaceChatListEntry(const ChatUser& user, bool showNotification);
    // Puts a new contact first in the list and rebuilds it.
    void AddUser(const Platform::SpritePtr& profileImage, const std::string& profileName,
                 UserStatus onlineStatus, const Platform::Event<>& buttonClickEvent);
};

}  // namespace VEL::Phone
