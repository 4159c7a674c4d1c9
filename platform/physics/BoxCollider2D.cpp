/*
 * Turns a rectangle's size and offset into a Box2D polygon. The world takes the centre and half
 * extents from LocalShape, clamps them, and passes them to CreateFixture or, for a live fixture,
 * to Reshape; both end in Write.
 */
#include "platform/physics/BoxCollider2D.h"

#include <box2d/box2d.h>

#include <cmath>

#include "platform/core/GameObject.h"

namespace Platform {

namespace {
void Write(b2PolygonShape& polygon, const ColliderShape2D& shape) {
    polygon.SetAsBox(shape.extent.x, shape.extent.y, b2Vec2(shape.center.x, shape.center.y), 0);
}
}  // namespace

Vec2 BoxCollider2D::ResolvedSize() const {
    // One negative side is enough: {50, -1} takes the whole rect size, not 50.
    return size.x < 0 || size.y < 0 ? gameObject().size : size;
}

ColliderShape2D BoxCollider2D::LocalShape(Vec2 worldScale) const {
    const Vec2 s = ResolvedSize();
    // Size 100x40 at scale (-2, 1) gives half extents (100, 20); the offset keeps its sign, so
    // mirroring moves the centre.
    return {{offset.x * worldScale.x, offset.y * worldScale.y},
            {std::fabs(s.x * worldScale.x) * 0.5f, std::fabs(s.y * worldScale.y) * 0.5f}};
}

b2Fixture* BoxCollider2D::CreateFixture(b2Body& body, b2FixtureDef& def,
                                        const ColliderShape2D& shape) const {
    b2PolygonShape polygon;
    Write(polygon, shape);
    def.shape = &polygon;
    return body.CreateFixture(&def);
}

void BoxCollider2D::Reshape(b2Shape& target, const ColliderShape2D& shape) const {
    Write(static_cast<b2PolygonShape&>(target), shape);
}

}  // namespace Platform
