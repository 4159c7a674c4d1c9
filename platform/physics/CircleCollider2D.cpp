/*
 * Turns a radius and offset into a Box2D circle. LocalShape yields the scaled centre and radius,
 * and the world clamps them before CreateFixture builds a fixture or Reshape rewrites one, both
 * through Write.
 */
#include "platform/physics/CircleCollider2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"

namespace Platform {

namespace {
void Write(b2CircleShape& circle, const ColliderShape2D& shape) {
    circle.m_p.Set(shape.center.x, shape.center.y);
    circle.m_radius = shape.extent.x;
}
}  // namespace

float CircleCollider2D::ResolvedRadius() const {
    if (radius >= 0) return radius;
    const Vec2 s = gameObject().size;
    return std::min(s.x, s.y) * 0.5f;
}

ColliderShape2D CircleCollider2D::LocalShape(Vec2 worldScale) const {
    // An 80x60 rect with no radius set gives 30; at scale (1, -2) the larger magnitude, 2, makes
    // it 60. The y extent stays 0 because Write reads only x.
    const float scale = std::max(std::fabs(worldScale.x), std::fabs(worldScale.y));
    return {{offset.x * worldScale.x, offset.y * worldScale.y},
            {std::fabs(ResolvedRadius() * scale), 0}};
}

b2Fixture* CircleCollider2D::CreateFixture(b2Body& body, b2FixtureDef& def,
                                           const ColliderShape2D& shape) const {
    b2CircleShape circle;
    Write(circle, shape);
    // Box2D clones the shape inside CreateFixture, so a local is enough.
    def.shape = &circle;
    return body.CreateFixture(&def);
}

void CircleCollider2D::Reshape(b2Shape& target, const ColliderShape2D& shape) const {
    Write(static_cast<b2CircleShape&>(target), shape);
}

}  // namespace Platform
