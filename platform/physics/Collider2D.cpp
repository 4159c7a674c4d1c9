/*
 * Ties a collider's life and changes to the physics world. Enabling adds it to the world, which
 * sets world_ and fixture_; later changes only queue it, and the next sync applies them. Queries
 * and bounds therefore answer from the last sync, and give an empty result outside the world.
 */
#include "platform/physics/Collider2D.h"

#include <box2d/box2d.h>

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/physics/Rigidbody2D.h"

namespace Platform {

Collider2D::~Collider2D() {
    // Also reached at engine teardown, where no OnDisable runs.
    if (world_) world_->RemoveCollider(*this);
}

void Collider2D::OnEnable() {
    engine().physics().AddCollider(*this);
}

// RemoveCollider clears world_, so the destructor that follows finds nothing left to remove.
void Collider2D::OnDisable() {
    if (world_) world_->RemoveCollider(*this);
}

void Collider2D::OnObjectChanged(GameObject&, ObjectChange change) {
    // Its object moved, turned or was scaled, or its rect (a shape's default) changed.
    if (world_ && (change == ObjectChange::Moved || change == ObjectChange::Resized))
        world_->Queue(*this);
}

void Collider2D::ShapeChanged() {
    if (world_) world_->Queue(*this);
}

void Collider2D::SetOffset(Vec2 value) {
    offset = value;
    ShapeChanged();
}

std::vector<Ref<Collider2D>> OverlapResultList(int capacity) {
    // A capacity of -3 gives an empty list, for which Overlap returns 0 at once; 5000 gives 1024
    // null entries. The size is the limit, as queries overwrite entries and never grow the list.
    return std::vector<Ref<Collider2D>>(
        static_cast<size_t>(std::clamp(capacity, 0, kMaxOverlapResults)), nullptr);
}

void OverlapPoll::Setup(const Component& owner, int capacity) {
    area = owner.GetComponent<Collider2D>();
    results = OverlapResultList(capacity);
}

int Collider2D::OverlapCollider(const ContactFilter2D& filter,
                                std::vector<Ref<Collider2D>>& results) const {
    return world_ ? world_->Overlap(*this, filter, results) : 0;
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
    // A collider's own static body carries 0 as user data; a body made by AddBody carries its
    // Rigidbody2D's address, which makes the cast valid.
    if (!fixture_ || ownBody_) return nullptr;
    return reinterpret_cast<Rigidbody2D*>(fixture_->GetBody()->GetUserData().pointer);
}

Rect Collider2D::bounds() const {
    if (!fixture_) return {};
    const b2AABB& box = fixture_->GetAABB(0);
    // GetExtents gives half sizes, hence the doubling below.
    const b2Vec2 c = box.GetCenter(), e = box.GetExtents();
    return Rect{{c.x, c.y}, {2 * e.x, 2 * e.y}};
}

}  // namespace Platform
