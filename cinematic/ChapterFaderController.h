#pragma once

#include "platform/core/Component.h"

namespace VeltraneCinematic {

// Moves the book on to the next page, from a timeline signal at the end of a page.
class ChapterFaderController : public Platform::Component {
  public:
    bool openPageDiscrete = true;

    void GotoNextPage();
};

}  // namespace VeltraneCinematic
