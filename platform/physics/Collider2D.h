#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/physics/ContactFilter2D.h"
#include "platform/physics/Physics2DWorld.h"

class b2Body;
class b2Fixture;
class b2Shape;
struct b2FixtureDef;

namespace Platform {

class Rigidbody2D;

// The largest result list an overlap query of scene data may ask for: a goal area is covered by
// a few pieces, and a capacity from a story file must not reserve gigabytes.
inline constexpr int kMaxOverlapResults = 1024;

// A result list for OverlapCollider with room for `capacity` colliders, clamped to
// 0..kMaxOverlapResults; made once at set-up so that the queries allocate nothing.
class Collider2D;
std::vector<Ref<Collider2D>> OverlapResultList(int capacity);

// A collider's shape in its body's frame, scale applied: the centre and the half extents
// (a circle's radius in x).
struct ColliderShape2D {
    Vec2 center;
    Vec2 extent;
    bool operator==(const ColliderShape2D&) const = default;
};

// Base of the 2D colliders. While enabled on an active object the collider is in the physics
// world: on its object's Rigidbody2D when there is one, else on a static body of its own.
// Subclasses that override OnEnable or OnDisable call these.
class Collider2D : public Component {
  public:
    ~Collider2D() override;

    // Of the shape's centre from the object's centre, before scale. Set before the collider
    // is enabled, or through SetOffset (which the next physics sync follows).
    Vec2 offset;
    bool isTrigger = false;
    void SetOffset(Vec2 value);

    // The colliders overlapping this one that pass `filter`, written into results from
    // index 0, at most results.size() of them; returns how many were written. Itself and
    // colliders on the same body are left out. Positions are those of the last physics
    // sync (before each fixed step's hooks). Allocates nothing.
    int OverlapCollider(const ContactFilter2D& filter, std::vector<Ref<Collider2D>>& results) const;
    // The body it is on, when its object has an enabled Rigidbody2D.
    Rigidbody2D* attachedRigidbody() const;
    // Whether it takes part in the physics world now.
    bool IsInWorld() const { return fixture_ != nullptr; }
    // The canvas box around its shape as of the last sync (empty when not in the world).
    Rect bounds() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnObjectChanged(GameObject& object, ObjectChange change) override;

  protected:
    // The shape settings changed: the next physics sync rebuilds the shape.
    void ShapeChanged();
    // The shape for the object's world scale.
    virtual ColliderShape2D LocalShape(Vec2 worldScale) const = 0;
    // A fixture of this collider's shape on `body` (def carries everything but the shape).
    virtual b2Fixture* CreateFixture(b2Body& body, b2FixtureDef& def,
                                     const ColliderShape2D& shape) const = 0;
    // Rewrites `target` (a shape this collider created) in place.
    virtual void Reshape(b2Shape& target, const ColliderShape2D& shape) const = 0;

  private:
    friend class Physics2DWorld;
    Physics2DWorld* world_ = nullptr;
    b2Fixture* fixture_ = nullptr;
    b2Body* ownBody_ = nullptr;  // the static body of a collider without a Rigidbody2D
    int32_t index_ = -1;         // in the world's collider list
    BodyPose2D pose_;            // of its own body, as last placed
    ColliderShape2D shape_;      // as last built
    bool queued_ = false;        // in the world's list of colliders to sync
};

// The goal area of a drag interaction's goal element: the 2D collider on the goal's object,
// asked (each fixed step while the goal is live) what overlaps it, into a result list made
// once at set-up.
struct OverlapPoll {
    Ref<Collider2D> area;
    std::vector<Ref<Collider2D>> results;
    int count = -1;  // -1: no query yet

    // Takes the collider on owner's object and makes the list (a negative capacity: none).
    void Setup(const Component& owner, int capacity);
    // How many colliders overlap the area now (raises MissingReferenceError without one).
    int Query(const ContactFilter2D& filter) {
        return count = area->OverlapCollider(filter, results);
    }
};

// What every goal element of the players shares: a goal area polled while the goal is
// interactable, with the contact filter and the result capacity of its query. Each element
// adds when the goal counts as reached and what it reports.
class GoalElementCore : public Component {
  public:
    ContactFilter2D contactFilter;
    // Capacity of the overlap query's result list.
    int maxExpectedColliders;

    void SetInteractibility(bool isInteractable) { IsInteractable = isInteractable; }

    bool Interactable() const { return IsInteractable; }
    int OverlappingCols() const { return goalArea.count; }

  protected:
    explicit GoalElementCore(int expectedColliders) : maxExpectedColliders(expectedColliders) {}

    bool IsInteractable = false;
    OverlapPoll goalArea;
};

}  // namespace Platform
