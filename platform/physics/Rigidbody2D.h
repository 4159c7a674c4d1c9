#pragma once

#include "platform/core/Component.h"
#include "platform/physics/Physics2DWorld.h"

namespace Platform {

enum class RigidbodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };
enum class CollisionDetectionMode2D { Discrete = 0, Continuous = 1 };

// A 2D body: the colliders on its object become one body. The world has no gravity and
// simulates nothing, so a body never moves its object; the object moves the body.
class Rigidbody2D : public Component {
  public:
    ~Rigidbody2D() override;

    // Set before the body is enabled, or through the setters (which take effect at once).
    RigidbodyType2D bodyType = RigidbodyType2D::Dynamic;
    CollisionDetectionMode2D collisionDetection = CollisionDetectionMode2D::Discrete;

    bool isKinematic() const { return bodyType == RigidbodyType2D::Kinematic; }
    // Kinematic, or back to dynamic.
    void SetKinematic(bool kinematic);
    void SetBodyType(RigidbodyType2D type);
    void SetCollisionDetection(CollisionDetectionMode2D mode);

    void OnEnable() override;
    void OnDisable() override;
    void OnObjectChanged(GameObject& object, ObjectChange change) override;

  private:
    friend class Physics2DWorld;
    Physics2DWorld* world_ = nullptr;
    b2Body* body_ = nullptr;
    int32_t index_ = -1;  // in the world's body list
    BodyPose2D pose_;
    bool queued_ = false;  // in the world's list of bodies to sync
};

// The body of a drag or goal element: the Rigidbody2D on `element`'s object, when there is one,
// turns kinematic with continuous collision detection, moved by its object and only answering
// overlap queries.
void SetupKinematicBody(const Component& element);

}  // namespace Platform
