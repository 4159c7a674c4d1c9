#pragma once

#include "platform/physics/Collider2D.h"

namespace Platform {

// A rectangle collider, turned with its object.
class BoxCollider2D : public Collider2D {
  public:
    // Width and height before scale; negative (the default) means "not set": the object's
    // rect size is taken, and follows it. Set before the collider is enabled, or through
    // SetSize.
    Vec2 size{-1, -1};
    void SetSize(Vec2 value) {
        size = value;
        ShapeChanged();
    }

    // The size in use: `size`, or the object's rect size when it is not set.
    Vec2 ResolvedSize() const;

  protected:
    ColliderShape2D LocalShape(Vec2 worldScale) const override;
    b2Fixture* CreateFixture(b2Body& body, b2FixtureDef& def,
                             const ColliderShape2D& shape) const override;
    void Reshape(b2Shape& target, const ColliderShape2D& shape) const override;
};

}  // namespace Platform
