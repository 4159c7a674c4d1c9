#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Value.h"

namespace Platform {
class Image;
class Text;
}  // namespace Platform

namespace VEL::Phone {

// Fills one contact row of the chat list: picture, name, status text and a status mark
// coloured by the status.
class ChatListEntryController : public Platform::Component {
  public:
    Platform::Ref<Platform::Image> profileImage;
    Platform::Ref<Platform::Text> profileNameText;
    Platform::Ref<Platform::Text> statusText;
    Platform::Ref<Platform::Image> statusImage;
    Platform::Color onlineColor;
    Platform::Color offlineColor;

    // Without a picture the row keeps its template's; a status other than "Online" or
    // "Offline" keeps the mark's colour.
    void SetData(const Platform::SpritePtr& profilePic, const std::string& profileName,
                 const std::string& onlineStatus);
};

}  // namespace VEL::Phone
