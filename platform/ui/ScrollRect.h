#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/ui/PointerEvents.h"

namespace Platform {

// A view onto content taller than itself. In the layout phase it places the content by
// verticalNormalizedPosition: 1 puts the content's top at the view's top, 0 its bottom at the
// view's bottom (content no taller than the view stays top-aligned). A vertical drag
// scrolls. The view is the rectangle of the ScrollRect's own object. horizontal is kept as
// configuration; the content's x is left where it is. It places the content only after the
// view or the content moved or changed size, the content's layout changed, or a setting did.
class ScrollRect : public Component, public IDragHandler {
  public:
    // Set before the view is enabled, or through the setters.
    Ref<GameObject> content;
    bool vertical = true;
    bool horizontal = false;
    float verticalNormalizedPosition = 1;

    void SetContent(GameObject* object);
    // Kept within 0..1.
    void SetVerticalNormalizedPosition(float position) {
        verticalNormalizedPosition = Clamp01(position);
        PlaceLater();
    }
    // Puts the content where verticalNormalizedPosition says (after its own layout group).
    void PlaceContent();

    void OnEnable() override;
    void OnDisable() override;
    void OnEngineTick(TickList list) override;
    void OnObjectChanged(GameObject& object, ObjectChange change) override;
    void OnBeginDrag(const PointerEventData& eventData) override;
    void OnDrag(const PointerEventData& eventData) override;
    void OnEndDrag(const PointerEventData& eventData) override;

    // Editor-time rule: verticalNormalizedPosition within 0..1.
    void OnValidate() { SetVerticalNormalizedPosition(verticalNormalizedPosition); }

  private:
    // How far the content can move: its height less the view's (0 when it fits).
    float ScrollRange() const;
    // Places the content in this frame's layout phase or the next one's.
    void PlaceLater();
    // Watches the object in `content` (and no other).
    void WatchContent();

    Ref<GameObject> watched_;  // the content object it watches

    bool dragging_ = false;
    float dragStartPointer_ = 0;
    float dragStartPosition_ = 0;
};

}  // namespace Platform
