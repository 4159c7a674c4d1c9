/*
 * Copies the chapter's number and name into two labels once, at Start, so later changes to the
 * strings are not shown; CheckScene requires both labels because Start writes to them directly.
 */
#include "player/ChapterIntro.h"

#include "platform/ui/Text.h"
#include "player/SceneChecks.h"

namespace VEL::Utility {

void ChapterIntro::Start() {
    chapterNumberText->text = chapterNumber;
    chapterNameText->text = chapterName;
}

}  // namespace VEL::Utility

namespace VEL::Utility {

void ChapterIntro::CheckScene(Platform::CheckContext& context) const {
    Checks::Required(context, "chapterNumberText", chapterNumberText);
    Checks::Required(context, "chapterNameText", chapterNameText);
}

}  // namespace VEL::Utility
