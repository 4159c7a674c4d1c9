/*
 * Keeps a page index and shows that page's sprite on the Image of the same object. A drag is
 * judged by its two ends only: OnBeginDrag stores the grabbed corner, and OnEndDrag compares the
 * release point with the centre before calling a flip method.
 */
#include "platform/media/PageCurlBook.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"

namespace Platform {

int PageCurlBook::LastPage() const {
    // Gives 0 for an empty book, so both flip methods return early at index 0.
    return pages.empty() ? 0 : static_cast<int>(pages.size()) - 1;
}

void PageCurlBook::OnValidate() {
    if (currentPage < 0) currentPage = 0;
    if (currentPage > LastPage()) currentPage = LastPage();
}

void PageCurlBook::ShowPage() {
    if (pages.empty() || currentPage < 0 || currentPage > LastPage()) return;
    if (auto* image = GetComponent<Image>()) image->sprite = pages[currentPage];
}

void PageCurlBook::FlipNext() {
    if (currentPage >= LastPage()) return;
    currentPage = currentPage < 0 ? 0 : currentPage + 1;
    ShowPage();
}

void PageCurlBook::FlipPrev() {
    if (currentPage <= 0) return;
    // An index past the end lands on the last page: with 4 pages, 9 becomes 3, not 8.
    currentPage = currentPage > LastPage() ? LastPage() : currentPage - 1;
    ShowPage();
}

void PageCurlBook::OnEnable() {
    ShowPage();
}

void PageCurlBook::OnBeginDrag(const PointerEventData& eventData) {
    const Rect r = gameObject().WorldRect();
    const Vec2 p = eventData.pressPosition;
    // For a book 400 wide starting at x 100, presses at 400 or more grab the right, at 200 or less
    // the left.
    const float quarter = r.size.x * 0.25f;
    dragCorner_ = Corner::None;
    if (!r.Contains(p)) return;
    if (p.x >= r.xMax() - quarter)
        dragCorner_ = Corner::Right;
    else if (p.x <= r.xMin() + quarter)
        dragCorner_ = Corner::Left;
}

void PageCurlBook::OnDrag(const PointerEventData& eventData) {
    (void)eventData;
}

void PageCurlBook::OnEndDrag(const PointerEventData& eventData) {
    const Corner corner = dragCorner_;
    dragCorner_ = Corner::None;
    const float centre = gameObject().WorldRect().center.x;
    if (corner == Corner::Right && eventData.position.x < centre)
        FlipNext();
    else if (corner == Corner::Left && eventData.position.x > centre)
        FlipPrev();
}

}  // namespace Platform
