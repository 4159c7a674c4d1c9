#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Assert.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace Platform {

class Component;
class Engine;
struct Scene;

// What changed on a watched object (GameObject::Watch).
enum class ObjectChange : uint8_t {
    Moved,     // its world transform (its own local transform or a parent's)
    Resized,   // its size
    Children,  // a child's place in a layout: its local position, size, being active or
               // destroyed, its layout components, or the list of children itself
    Layout,    // a layout group of its own is to lay out again
};

// A scene object: a node of the hierarchy with a rectangle (centre relative to the parent's
// centre, canvas pixels, y up), rotation about z, scale, components and children in sibling
// order (later siblings are drawn and hit on top). The engine owns it.
class GameObject final : public Object {
  public:
    GameObject(Engine& engine, std::string name);
    ~GameObject() override;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    // Path of names from the root object, joined with '/'.
    std::string Path() const;

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    // Takes effect at once: enable/disable callbacks run in hierarchy order.
    void SetActive(bool active);

    int layer = 0;

    // Hierarchy.
    GameObject* Parent() const { return parent_; }
    Ref<GameObject> ParentRef() const { return Ref<GameObject>(parent_); }
    size_t ChildCount() const { return children_.size(); }
    GameObject* Child(size_t index) const {
        COMICSTAGE_ASSERT(index < children_.size(), "child index in range");
        return children_[index].get();
    }
    GameObject* FindChild(const std::string& name) const;
    // Reparent under `parent` (nullptr: a root of the same scene), placed last.
    void SetParent(GameObject* parent);
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();  // "bring to front"
    void SetAsFirstSibling();
    Scene* OwnerScene() const { return scene_; }
    bool IsDescendantOf(const GameObject* ancestor) const;

    // Transform. Local position is relative to the parent's centre; anchored = local (x, y).
    // Read here; written through the setters, which tell what depends on it (the physics
    // world, layout groups, scroll views), so a frame need not look at objects that did not
    // change. A write of the value already there changes nothing.
    const Vec3& localPosition = localPosition_;
    const Vec2& size = size_;
    const float& rotation = rotation_;  // local rotation about z, degrees, as set
    const Vec3& scale = scale_;
    void SetLocalPosition(Vec3 p);
    void SetSize(Vec2 s);
    void SetRotation(float degrees);
    void SetScale(Vec3 s);

    Vec2 AnchoredPosition() const { return localPosition_.xy(); }
    void SetAnchoredPosition(Vec2 p) { SetLocalPosition({p.x, p.y, localPosition_.z}); }
    Vec3 WorldPosition() const;  // on the canvas
    void SetWorldPosition(Vec3 world);
    Vec2 WorldScale() const;
    float WorldRotation() const;
    // The rectangle on screen (rotation ignored; scale applied).
    Rect WorldRect() const;
    // Whether a canvas point lies inside the rectangle, with rotation and scale.
    bool ContainsWorldPoint(Vec2 p) const;

    // Components.
    size_t ComponentCount() const { return components_.size(); }
    Component* ComponentAt(size_t i) const {
        COMICSTAGE_ASSERT(i < components_.size(), "component index in range");
        return components_[i].get();
    }
    template <class T>
    T* GetComponent() const;
    template <class T>
    void GetComponents(std::vector<T*>& out) const;
    // Root first, then descendants in depth-first sibling order.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    template <class T>
    T* AddComponent();
    Component* AddComponent(std::unique_ptr<Component> component);

    Engine& engine() const { return engine_; }
    bool IsPendingDestroy() const { return pendingDestroy_; }

    // Components told (Component::OnObjectChanged) when this object changes: its world
    // transform, its size, its children's places, a layout of its own. A component watches
    // while it is enabled and stops in OnDisable; an object that is freed forgets its
    // watchers without telling them (they hold it by a handle).
    void Watch(Component& watcher);
    void Unwatch(Component& watcher);
    // Tells the watchers of this object.
    void Notify(ObjectChange change);
    // Tells the watchers of the parent that this child's place in a layout changed.
    void NotifyParent() {
        if (parent_) parent_->Notify(ObjectChange::Children);
    }

  private:
    friend class Engine;
    // The world transform, computed from the parent's and kept until this object's local
    // transform, its parent or the parent's world transform changes. Validity is checked on
    // use: the local values it was computed from are compared (bit for bit) and the parent's
    // stamp, walking up the parents without any arithmetic when nothing moved.
    struct WorldCache {
        uint64_t stamp = 0;        // unique per computation; 0: never computed
        uint64_t parentStamp = 0;  // the parent's stamp it was computed from
        const GameObject* parent = nullptr;
        Vec3 local;
        float localRotation = 0;
        Vec2 localScale;
        Vec3 position;
        Vec2 scale;
        float rotation = 0;
    };
    const WorldCache& World() const;

    // Tells every watcher in the subtree that its object moved on the canvas.
    void Moved();
    // Adds n to the count of watchers in the subtree of this object and of its parents.
    void CountWatchers(int64_t n);

    void UpdateActiveInHierarchy(bool parentActive, bool runCallbacks);
    void MarkActiveInHierarchy();
    void SetScene(Scene* s);

    // What a frame's work reads and writes most (being active, the local transform, who is
    // told of a change) comes first, beside the public views of it: an object at work
    // touches two cache lines rather than five.
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool pendingDestroy_ = false;
    GameObject* parent_ = nullptr;
    Vec3 localPosition_;
    Vec2 size_;
    float rotation_ = 0;
    Vec3 scale_{1, 1, 1};
    int64_t watchedBelow_ = 0;  // watchers of this object and of its descendants
    std::vector<Component*> watchers_;
    Engine& engine_;
    std::string name_;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    mutable WorldCache world_;
};

}  // namespace Platform

#include "platform/core/Component.h"

namespace Platform {

// Whether a component is a T: for a final class by its exact-type tag (a pointer
// comparison), else by a cast.
template <class T>
T* ComponentAs(Component* c) {
    if constexpr (std::is_final_v<T>) {
        if (const void* tag = c->TickTraits().exactType)
            return tag == &kExactTypeTag<T> ? static_cast<T*>(c) : nullptr;
    }
    return dynamic_cast<T*>(c);
}

template <class T>
T* GameObject::GetComponent() const {
    for (auto& c : components_)
        if (!c->IsPendingDestroy())
            if (auto* t = ComponentAs<T>(c.get())) return t;
    return nullptr;
}

template <class T>
void GameObject::GetComponents(std::vector<T*>& out) const {
    for (auto& c : components_)
        if (!c->IsPendingDestroy())
            if (auto* t = ComponentAs<T>(c.get())) out.push_back(t);
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto& child : children_)
        if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    GetComponents<T>(out);
    for (auto& child : children_) child->GetComponentsInChildren<T>(out, includeInactive);
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}

template <class T>
T* GameObject::AddComponent() {
    auto c = std::make_unique<T>();
    c->SetTickTraits(ComponentTraits::Of<T>());
    return static_cast<T*>(AddComponent(std::move(c)));
}

}  // namespace Platform
