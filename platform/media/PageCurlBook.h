#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Value.h"
#include "platform/ui/PointerEvents.h"

namespace Platform {

// A book of page pictures flipped one page at a time, by call or by dragging a page corner:
// a drag that starts in the right quarter of the book's rectangle and ends left of its
// centre flips to the next page, the mirror to the previous one. Drags reach the book through
// a raycast target on its object or below it; an Image on the book's own object shows the
// current page.
class PageCurlBook : public Component, public IDragHandler {
  public:
    std::vector<SpritePtr> pages;
    int currentPage = 0;

    // Both stay within the pages.
    void FlipNext();
    void FlipPrev();
    // Editor-time rule: currentPage within the pages.
    void OnValidate();

    void OnEnable() override;
    void OnBeginDrag(const PointerEventData& eventData) override;
    void OnDrag(const PointerEventData& eventData) override;
    void OnEndDrag(const PointerEventData& eventData) override;

  private:
    enum class Corner { None, Right, Left };
    int LastPage() const;
    void ShowPage();

    Corner dragCorner_ = Corner::None;
};

}  // namespace Platform
