#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"

class b2Body;
class b2ContactFilter;
class b2World;

namespace Platform {

class Collider2D;
class Engine;
class GameObject;
class Rigidbody2D;
struct ContactFilter2D;

// Where a body was last put: its object's world position and rotation (degrees).
struct BodyPose2D {
    Vec2 position;
    float rotation = 0;
    bool operator==(const BodyPose2D&) const = default;
};

// The 2D physics world behind bodies and colliders. One unit is one canvas pixel. Nothing is
// simulated (no gravity, no contacts): the world answers overlap queries about where the
// objects are. Enabled colliders on active objects take part; each sits on its object's
// Rigidbody2D or, without one, on a static body of its own.
class Physics2DWorld {
  public:
    explicit Physics2DWorld(Engine& engine);
    ~Physics2DWorld();
    Physics2DWorld(const Physics2DWorld&) = delete;
    Physics2DWorld& operator=(const Physics2DWorld&) = delete;

    // Before the fixed-step hooks: colliders follow their objects, so the hooks' overlap
    // queries see where things are now. Only bodies and colliders whose object moved, turned
    // or was scaled (or whose shape settings changed) since the last sync are touched: they
    // are queued when that happens (their objects tell them).
    void SyncTransforms();
    // At the engine's end: lets go of every body and collider at once and frees Box2D's
    // world whole (linear time), so the components' destructors find nothing to remove.
    // Removing them one by one makes Box2D scan its moved-shape list for each.
    void ReleaseAll();
    // After the fixed-step hooks: colliders follow their objects, then the world steps when
    // anything in it changed since the last step.
    void Step(float dt);

    // Colliders and bodies taking part.
    size_t ColliderCount() const { return colliders_.size(); }
    size_t BodyCount() const { return bodies_.size(); }

  private:
    friend class Collider2D;
    friend class Rigidbody2D;

    void Queue(Collider2D& c);
    void Queue(Rigidbody2D& rb);
    void AddCollider(Collider2D& c);
    void RemoveCollider(Collider2D& c);
    void AddBody(Rigidbody2D& rb);
    void RemoveBody(Rigidbody2D& rb);
    void ApplyBodySettings(Rigidbody2D& rb);
    int Overlap(const Collider2D& c, const ContactFilter2D& filter,
                std::vector<Ref<Collider2D>>& results) const;

    b2Body* CreateBody(int type, const BodyPose2D& pose, uintptr_t owner);
    // Moves a collider's fixture onto `to`, or onto a new static body of its own (nullptr).
    void MoveCollider(Collider2D& c, b2Body* to, const BodyPose2D& pose);
    static BodyPose2D PoseOf(const GameObject& o);
    static void Place(b2Body& body, const BodyPose2D& pose);

    Engine& engine_;
    std::unique_ptr<b2ContactFilter> noContacts_;
    std::unique_ptr<b2World> world_;
    std::vector<Collider2D*> colliders_;
    std::vector<Rigidbody2D*> bodies_;
    std::vector<Collider2D*> queuedColliders_;  // to sync, each at most once
    std::vector<Rigidbody2D*> queuedBodies_;
    bool changed_ = false;  // Box2D's world changed since the last step
};

}  // namespace Platform
