#include "platform/ui/LayoutGroup.h"

#include <cstring>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/LayoutElement.h"

namespace Platform {

namespace {
bool TakesPart(const GameObject& child) {
    return child.ActiveSelf() && !child.IsPendingDestroy();
}

// The child's size along the axis: its layout element's preferred size when set.
float AxisSize(const GameObject& child, bool vertical) {
    if (auto* e = child.GetComponent<LayoutElement>(); e && e->enabled()) {
        const float preferred = vertical ? e->preferredHeight : e->preferredWidth;
        if (preferred >= 0) return preferred;
    }
    return vertical ? child.size.y : child.size.x;
}
}  // namespace

LayoutGroup* LayoutGroup::On(const GameObject& object) {
    for (size_t i = 0; i < object.ComponentCount(); ++i) {
        Component* c = object.ComponentAt(i);
        if (!c->enabled() || c->IsPendingDestroy()) continue;
        // The two final layout classes are told by their tags, without a cast.
        if (const void* tag = c->TickTraits().exactType) {
            if (tag == &kExactTypeTag<VerticalLayoutGroup>)
                return static_cast<VerticalLayoutGroup*>(c);
            if (tag == &kExactTypeTag<HorizontalLayoutGroup>)
                return static_cast<HorizontalLayoutGroup*>(c);
            continue;
        }
        if (auto* g = dynamic_cast<LayoutGroup*>(c)) return g;
    }
    return nullptr;
}

void LayoutGroup::OnEnable() {
    Subscribe(TickList::Layout);
    gameObject().Watch(*this);
    SetLayoutDirty();
}

void LayoutGroup::OnDisable() {
    Unsubscribe(TickList::Layout);
    gameObject().Unwatch(*this);
}

void LayoutGroup::OnObjectChanged(GameObject&, ObjectChange change) {
    if (change == ObjectChange::Resized || change == ObjectChange::Children) SetLayoutDirty();
}

void LayoutGroup::SetLayoutDirty() {
    dirty_ = true;
    if (tickIndex[static_cast<int>(TickList::Layout)] < 0) return;  // OnEnable asks again
    engine().RequestLayout(*this);
    GameObject& self = gameObject();
    self.Notify(ObjectChange::Layout);
    self.NotifyParent();
}

void LayoutGroup::OnEngineTick(TickList list) {
    if (list != TickList::Layout) return;
    EnsureLayout();
    // Changed again after it was laid out in this frame: its next turn is next frame's.
    if (dirty_) engine().RequestLayout(*this);
}

void LayoutGroup::EnsureLayout() {
    const int64_t frame = engine().frameCount();
    if (laidOutFrame_ == frame || engine().LayoutPassed(*this)) return;
    laidOutFrame_ = frame;
    Rebuild();
}

// Everything a layout reads and writes, in order: when it equals what the last layout
// left, laying out again would change nothing (a layout is idempotent).
void LayoutGroup::TakeSnapshot(std::vector<float>& out) const {
    const GameObject& self = gameObject();
    out.clear();
    out.insert(out.end(),
               {self.size.x, self.size.y, spacing, padding.left, padding.right, padding.top,
                padding.bottom, static_cast<float>(childAlignment), fitContent ? 1.0f : 0.0f});
    for (size_t i = 0; i < self.ChildCount(); ++i) {
        const GameObject& child = *self.Child(i);
        if (!TakesPart(child)) {
            out.push_back(-1);
            continue;
        }
        out.insert(out.end(), {AxisSize(child, vertical_), child.size.x, child.size.y,
                               child.localPosition.x, child.localPosition.y});
    }
}

void LayoutGroup::Rebuild() {
    GameObject& self = gameObject();
    const size_t n = self.ChildCount();

    // Inner groups first, and the length of the stack.
    float total = 0;
    int count = 0;
    for (size_t i = 0; i < n; ++i) {
        GameObject& child = *self.Child(i);
        if (!TakesPart(child)) continue;
        if (LayoutGroup* inner = On(child)) inner->EnsureLayout();
        total += AxisSize(child, vertical_);
        ++count;
    }
    if (count > 1) total += spacing * static_cast<float>(count - 1);

    // Nothing changed since the last layout: nothing to do. (Its writes below tell it again,
    // so it looks once more next frame, and finds nothing to do.)
    if (!dirty_) return;
    dirty_ = false;
    TakeSnapshot(scratch_);
    if (scratch_.size() == snapshot_.size() &&
        std::memcmp(scratch_.data(), snapshot_.data(), scratch_.size() * sizeof(float)) == 0)
        return;
    Place(total);
    TakeSnapshot(snapshot_);
}

void LayoutGroup::Place(float total) {
    GameObject& self = gameObject();
    const size_t n = self.ChildCount();

    if (fitContent) {
        if (vertical_)
            self.SetSize({self.size.x, padding.top + padding.bottom + total});
        else
            self.SetSize({padding.left + padding.right + total, self.size.y});
    }

    // The padded area, relative to the group's centre.
    const float left = -self.size.x * 0.5f + padding.left;
    const float right = self.size.x * 0.5f - padding.right;
    const float top = self.size.y * 0.5f - padding.top;
    const float bottom = -self.size.y * 0.5f + padding.bottom;
    const int column = AnchorColumn(childAlignment);
    const int row = AnchorRow(childAlignment);

    // Where the stack starts: its top edge (vertical) or left edge (horizontal).
    float cursor;
    if (vertical_)
        cursor = row == 0 ? top : row == 1 ? (top + bottom) * 0.5f + total * 0.5f : bottom + total;
    else
        cursor = column == 0   ? left
                 : column == 1 ? (left + right) * 0.5f - total * 0.5f
                               : right - total;

    for (size_t i = 0; i < n; ++i) {
        GameObject& child = *self.Child(i);
        if (!TakesPart(child)) continue;
        const float along = AxisSize(child, vertical_);
        if (vertical_) {
            child.SetSize({child.size.x, along});
            const float w = child.size.x;
            const float x = column == 0   ? left + w * 0.5f
                            : column == 1 ? (left + right) * 0.5f
                                          : right - w * 0.5f;
            child.SetLocalPosition({x, cursor - along * 0.5f, child.localPosition.z});
            cursor -= along + spacing;
        } else {
            child.SetSize({along, child.size.y});
            const float h = child.size.y;
            const float y = row == 0   ? top - h * 0.5f
                            : row == 1 ? (top + bottom) * 0.5f
                                       : bottom + h * 0.5f;
            child.SetLocalPosition({cursor + along * 0.5f, y, child.localPosition.z});
            cursor += along + spacing;
        }
    }
}

}  // namespace Platform
