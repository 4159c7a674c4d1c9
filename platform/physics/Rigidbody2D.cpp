/*
 * Ties a body's life and settings to the physics world. Enabling creates the Box2D body from the
 * current fields; while it exists, setters apply at once and object moves are queued for the next
 * sync.
 */
#include "platform/physics/Rigidbody2D.h"

#include "platform/core/Engine.h"

namespace Platform {

Rigidbody2D::~Rigidbody2D() {
    // Also reached at engine teardown, where no OnDisable runs.
    if (world_) world_->RemoveBody(*this);
}

void Rigidbody2D::OnEnable() {
    engine().physics().AddBody(*this);
}

void Rigidbody2D::OnDisable() {
    if (world_) world_->RemoveBody(*this);
}

void Rigidbody2D::OnObjectChanged(GameObject&, ObjectChange change) {
    // Resized is ignored because a body's pose holds only position and rotation; colliders handle
    // rect changes themselves.
    if (world_ && change == ObjectChange::Moved) world_->Queue(*this);
}

void Rigidbody2D::SetKinematic(bool kinematic) {
    // Passing false gives Dynamic even if the body was Static before.
    SetBodyType(kinematic ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic);
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
    bodyType = type;
    // Outside the world only the field is stored; AddBody reads it on enabling.
    if (world_) world_->ApplyBodySettings(*this);
}

void Rigidbody2D::SetCollisionDetection(CollisionDetectionMode2D mode) {
    collisionDetection = mode;
    if (world_) world_->ApplyBodySettings(*this);
}

void SetupKinematicBody(const Component& element) {
    if (auto* body = element.GetComponent<Rigidbody2D>()) {
        body->SetKinematic(true);
        body->SetCollisionDetection(CollisionDetectionMode2D::Continuous);
    }
}

}  // namespace Platform
