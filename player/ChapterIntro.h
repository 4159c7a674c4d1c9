#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Platform {
class CheckContext;
class Text;
}  // namespace Platform

namespace VEL::Utility {

// The chapter's intro card: fills its number and name labels when the chapter starts.
class ChapterIntro : public Platform::Component {
  public:
    Platform::Ref<Platform::Text> chapterNumberText;
    Platform::Ref<Platform::Text> chapterNameText;
    std::string chapterNumber = "Chapter 1";
    std::string chapterName;

    void Start() override;

    void CheckScene(Platform::CheckContext& context) const;
};

}  // namespace VEL::Utility
