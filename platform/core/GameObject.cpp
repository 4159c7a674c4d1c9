/*
 * Keeps an object's place in the tree, its active state and its transform, and turns to the engine
 * for activation and for attaching components. A parent owns its children and a scene's root list
 * owns objects without a parent, so a move in the tree hands the owning pointer from one list to
 * another. World values are worked out on demand up the parent chain and cached by stamp. Setters
 * tell watchers of changes, and watcher counts kept along the ancestors let them skip subtrees
 * nobody watches.
 */
#include "platform/core/GameObject.h"

#include <algorithm>
#include <cstring>

#include "platform/core/Engine.h"

namespace Platform {

GameObject::GameObject(Engine& engine, std::string name)
    : engine_(engine), name_(std::move(name)) {}

GameObject::~GameObject() {
    // Children and components go first, while this object is still whole.
    children_.clear();
    components_.clear();
}

std::string GameObject::Path() const {
    if (!parent_) return name_;
    return parent_->Path() + "/" + name_;
}

void GameObject::SetActive(bool active) {
    engine_.SetObjectActive(*this, active);
}

GameObject* GameObject::FindChild(const std::string& name) const {
    for (auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

// An object counts as its own descendant, which lets SetParent refuse the object itself as well as
// anything below it.
bool GameObject::IsDescendantOf(const GameObject* ancestor) const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (o == ancestor) return true;
    return false;
}

// Searches the owning list, so a root needs scene_ set; -1 when that list does not hold the
// object.
int GameObject::SiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : scene_->roots;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return -1;
}

void GameObject::SetSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : scene_->roots;
    int from = SiblingIndex();
    if (from < 0) return;
    // The index is the final place, counted after the removal: with A B C D, moving A to 2 gives B
    // C A D. The list holds at least this object here, so the upper bound is not below 0.
    index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    auto self = std::move(list[from]);
    list.erase(list.begin() + from);
    list.insert(list.begin() + index, std::move(self));
    if (index != from) NotifyParent();
}

void GameObject::SetAsLastSibling() {
    auto& list = parent_ ? parent_->children_ : scene_->roots;
    SetSiblingIndex(static_cast<int>(list.size()) - 1);
}

void GameObject::SetAsFirstSibling() {
    SetSiblingIndex(0);
}

// The local position, rotation and scale are kept, so the world placement follows the new parent.
// Null makes the object a root of the scene it is already in.
void GameObject::SetParent(GameObject* parent) {
    if (parent == parent_ || (parent && parent->IsDescendantOf(this))) return;
    auto& from = parent_ ? parent_->children_ : scene_->roots;
    auto it = std::find_if(from.begin(), from.end(), [&](auto& p) { return p.get() == this; });
    if (it == from.end()) return;
    auto self = std::move(*it);
    from.erase(it);
    NotifyParent();
    // Ancestors count the watchers of their whole subtree, so this subtree's total leaves the old
    // chain before parent_ changes and joins the new one after. With 3 watchers here, old
    // ancestors lose 3 and new ones gain 3; a shared ancestor ends unchanged.
    const int64_t watched = watchedBelow_;
    if (watched && parent_) parent_->CountWatchers(-watched);
    parent_ = parent;
    if (watched && parent_) parent_->CountWatchers(watched);
    NotifyParent();
    if (watchedBelow_) Moved();
    if (parent) {
        parent->children_.push_back(std::move(self));
        if (scene_ != parent->scene_) SetScene(parent->scene_);
    } else {
        scene_->roots.push_back(std::move(self));
    }
    // Comes last, so that activation callbacks find the object already in its new list and scene.
    UpdateActiveInHierarchy(parent ? parent->activeInHierarchy_ : true, true);
}

void GameObject::UpdateActiveInHierarchy(bool parentActive, bool runCallbacks) {
    const bool now = parentActive && activeSelf_;
    if (now == activeInHierarchy_) return;
    (void)runCallbacks;
    if (now) {
        // The whole subtree counts as active before the first callback runs, so a creation
        // callback finds its later siblings (and their children) active too.
        MarkActiveInHierarchy();
        engine_.ObjectBecameActive(*this);
    } else {
        activeInHierarchy_ = false;
        engine_.ObjectBecameInactive(*this);
    }
}

void GameObject::MarkActiveInHierarchy() {
    activeInHierarchy_ = true;
    // A child that is itself switched off ends the walk there, so what lies below it stays
    // inactive.
    for (auto& c : children_)
        if (c->activeSelf_ && !c->activeInHierarchy_) c->MarkActiveInHierarchy();
}

namespace {
bool SameBits(float a, float b) {
    // Compares bits, not values: setting the same NaN again is no change, while 0 and -0 differ.
    return std::memcmp(&a, &b, sizeof a) == 0;
}
bool SameBits(Vec2 a, Vec2 b) {
    return SameBits(a.x, b.x) && SameBits(a.y, b.y);
}
bool SameBits(Vec3 a, Vec3 b) {
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z);
}
// Stamps are unique across all objects, so a parent replaced by another one never matches.
uint64_t g_worldStamp = 0;
}  // namespace

void GameObject::SetLocalPosition(Vec3 p) {
    if (SameBits(p, localPosition_)) return;
    localPosition_ = p;
    if (watchedBelow_) Moved();
    NotifyParent();
}

void GameObject::SetSize(Vec2 s) {
    if (SameBits(s, size_)) return;
    size_ = s;
    // Size plays no part in World(), so only this object's own watchers are told, with no walk
    // down the subtree.
    Notify(ObjectChange::Resized);
    NotifyParent();
}

void GameObject::SetRotation(float degrees) {
    if (SameBits(degrees, rotation_)) return;
    rotation_ = degrees;
    if (watchedBelow_) Moved();
}

void GameObject::SetScale(Vec3 s) {
    if (SameBits(s, scale_)) return;
    scale_ = s;
    if (watchedBelow_) Moved();
}

void GameObject::Watch(Component& watcher) {
    // A repeated Watch is ignored, so one Unwatch undoes it and the counts stay in step with the
    // lists.
    if (std::find(watchers_.begin(), watchers_.end(), &watcher) != watchers_.end()) return;
    watchers_.push_back(&watcher);
    CountWatchers(1);
}

void GameObject::Unwatch(Component& watcher) {
    auto it = std::find(watchers_.begin(), watchers_.end(), &watcher);
    if (it == watchers_.end()) return;
    watchers_.erase(it);
    CountWatchers(-1);
}

// The count takes in the object's own watchers as well as those below it.
void GameObject::CountWatchers(int64_t n) {
    for (GameObject* o = this; o; o = o->parent_) o->watchedBelow_ += n;
}

void GameObject::Notify(ObjectChange change) {
    // By index: a watcher may stop watching while it is told.
    for (size_t i = 0; i < watchers_.size(); ++i) watchers_[i]->OnObjectChanged(*this, change);
}

void GameObject::Moved() {
    Notify(ObjectChange::Moved);
    for (auto& c : children_)
        if (c->watchedBelow_) c->Moved();
}

const GameObject::WorldCache& GameObject::World() const {
    const WorldCache* p = parent_ ? &parent_->World() : nullptr;
    WorldCache& w = world_;
    const uint64_t parentStamp = p ? p->stamp : 0;
    // Stamp 0 means not worked out yet. A recomputed parent takes a new stamp, so a change in an
    // ancestor is noticed here through the recursion, without marking children when it happens.
    if (w.stamp != 0 && w.parent == parent_ && w.parentStamp == parentStamp &&
        SameBits(w.local, localPosition_) && SameBits(w.localRotation, rotation_) &&
        SameBits(w.localScale.x, scale_.x) && SameBits(w.localScale.y, scale_.y))
        return w;
    w.parent = parent_;
    w.parentStamp = parentStamp;
    w.local = localPosition;
    w.localRotation = rotation;
    w.localScale = {scale.x, scale.y};
    if (!p) {
        w.position = localPosition;
        w.scale = {scale.x, scale.y};
        w.rotation = rotation;
    } else {
        // The parent's scale applies before its rotation. With a parent at (10, 0), scale 2 and no
        // rotation, local (3, 1) lands at (16, 2).
        const Vec2 v =
            Rotate({localPosition.x * p->scale.x, localPosition.y * p->scale.y}, p->rotation);
        w.position = {p->position.x + v.x, p->position.y + v.y, p->position.z + localPosition.z};
        w.scale = {scale.x * p->scale.x, scale.y * p->scale.y};
        w.rotation = rotation + p->rotation;
    }
    w.stamp = ++g_worldStamp;
    return w;
}

Vec2 GameObject::WorldScale() const {
    return World().scale;
}

float GameObject::WorldRotation() const {
    return World().rotation;
}

Vec3 GameObject::WorldPosition() const {
    return World().position;
}

void GameObject::SetWorldPosition(Vec3 world) {
    if (!parent_) {
        SetLocalPosition(world);
        return;
    }
    const WorldCache& p = parent_->World();
    Vec2 v = Rotate({world.x - p.position.x, world.y - p.position.y}, -p.rotation);
    // Undoes World() in reverse order: rotate back, then divide by scale. An axis the parent
    // scales to 0 has no inverse, so its local coordinate becomes 0.
    SetLocalPosition({p.scale.x != 0 ? v.x / p.scale.x : 0, p.scale.y != 0 ? v.y / p.scale.y : 0,
                      world.z - p.position.z});
}

Rect GameObject::WorldRect() const {
    const Vec2 s = WorldScale();
    // Rotation is not applied to the rectangle; fabs keeps the size positive when a scale mirrors
    // the object.
    return Rect{WorldPosition().xy(), {size.x * std::fabs(s.x), size.y * std::fabs(s.y)}};
}

bool GameObject::ContainsWorldPoint(Vec2 p) const {
    const Vec2 c = WorldPosition().xy();
    const Vec2 s = WorldScale();
    // Turning the point back into the object's own axes allows a plain box test around its centre,
    // edges included. Size 100 by 50 at scale (-2, 1) gives half extents 100 and 25.
    Vec2 local = Rotate(p - c, -WorldRotation());
    const float hw = size.x * std::fabs(s.x) * 0.5f, hh = size.y * std::fabs(s.y) * 0.5f;
    return local.x >= -hw && local.x <= hw && local.y >= -hh && local.y <= hh;
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
    return engine_.AttachComponent(*this, std::move(component));
}

// The whole subtree follows, since a child that later becomes a root joins the list of its own
// scene_.
void GameObject::SetScene(Scene* s) {
    scene_ = s;
    for (auto& c : children_) c->SetScene(s);
}

}  // namespace Platform
