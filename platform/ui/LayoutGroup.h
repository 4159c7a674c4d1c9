#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/TextAnchor.h"

namespace Platform {

class GameObject;

// Stacks the active children of its object in sibling order, in the layout phase of the
// frame: along the axis each child takes its LayoutElement's preferred size when set, else
// keeps its own; the stack starts at the top (vertical) or left (horizontal) inside the
// padding, with spacing between children, and the stack and each child across the axis are
// placed by childAlignment. With fitContent the group sizes itself along the axis to hold
// its children. Groups on children are laid out first, so a fitted inner group's size is
// known to the outer one. A group lays out only after something it reads changed (its size,
// a child's place, size, being active or layout components, the list of children); its
// object tells it.
class LayoutGroup : public Component {
  public:
    // Set before the group is enabled, or followed by SetLayoutDirty.
    float spacing = 0;
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    bool fitContent = false;

    void OnEnable() override;
    void OnDisable() override;
    void OnEngineTick(TickList list) override;
    void OnObjectChanged(GameObject& object, ObjectChange change) override;

    // Lays out when it has to, once per frame at most: a second call in the same frame, or
    // one after the layout phase passed its turn, does nothing.
    void EnsureLayout();
    // Lays out in this frame's layout phase, or the next one's. Also tells the outer group and
    // the scroll views showing this object, which lay it out first.
    void SetLayoutDirty();

    bool IsVertical() const { return vertical_; }
    // The enabled group on an object, or nullptr.
    static LayoutGroup* On(const GameObject& object);

  protected:
    // Only the two final classes below derive from it (On() tells them by their tags).
    explicit LayoutGroup(bool vertical) : vertical_(vertical) {}

  private:
    // Lays out now: the groups on children first, then the children when anything changed.
    void Rebuild();
    // Places the children along a stack of this length.
    void Place(float total);
    void TakeSnapshot(std::vector<float>& out) const;

    bool vertical_;
    int64_t laidOutFrame_ = -1;
    bool dirty_ = true;
    std::vector<float> snapshot_;  // what the last layout left
    std::vector<float> scratch_;
};

// Stacks the children from the top down.
class VerticalLayoutGroup final : public LayoutGroup {
  public:
    VerticalLayoutGroup() : LayoutGroup(true) {}
};

// Stacks the children from left to right.
class HorizontalLayoutGroup final : public LayoutGroup {
  public:
    HorizontalLayoutGroup() : LayoutGroup(false) {}
};

}  // namespace Platform
