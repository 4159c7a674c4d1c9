#pragma once

#include "platform/physics/Collider2D.h"

namespace Platform {

// A circle collider; under uneven scale the radius takes the larger of the two scales.
class CircleCollider2D : public Collider2D {
  public:
    // Before scale; negative (the default) means "not set": half the smaller side of the
    // object's rect is taken, and follows it. Set before the collider is enabled, or through
    // SetRadius.
    float radius = -1;
    void SetRadius(float value) {
        radius = value;
        ShapeChanged();
    }

    // The radius in use: `radius`, or half the smaller side of the rect when it is not set.
    float ResolvedRadius() const;

  protected:
    ColliderShape2D LocalShape(Vec2 worldScale) const override;
    b2Fixture* CreateFixture(b2Body& body, b2FixtureDef& def,
                             const ColliderShape2D& shape) const override;
    void Reshape(b2Shape& target, const ColliderShape2D& shape) const override;
};

}  // namespace Platform
