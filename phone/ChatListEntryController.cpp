/*
 * Copies one contact's data into the widgets of its row, choosing the mark's colour by comparing
 * the status text itself, case included, so callers must pass exactly these words to get a colour.
 */
#include "phone/ChatListEntryController.h"

#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace VEL::Phone {

void ChatListEntryController::SetData(const Platform::SpritePtr& profilePic,
                                      const std::string& profileName,
                                      const std::string& onlineStatus) {
    if (profilePic) profileImage->sprite = profilePic;
    profileNameText->text = profileName;
    statusText->text = onlineStatus;
    if (onlineStatus == "Online")
        statusImage->color = onlineColor;
    else if (onlineStatus == "Offline")
        statusImage->color = offlineColor;
}

}  // namespace VEL::Phone
