/*
 * Registers the 2D physics enums, the contact filter and the components with the type registry,
 * under string names and with their editable fields. Only settings are listed; the world's
 * bookkeeping, such as fixtures and list indices, is left out.
 */
#include "platform/core/TypeRegistry.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/ContactFilter2D.h"
#include "platform/physics/Rigidbody2D.h"

namespace Platform {

void RegisterPhysicsTypes(TypeRegistry& registry) {
    // The numbers match the enumerators' values in Rigidbody2D.h, so both places must change
    // together. BodyTypeOf treats a number outside 0..2 as Dynamic.
    registry.Enum<RigidbodyType2D>("RigidbodyType2D",
                                   {{"Dynamic", 0}, {"Kinematic", 1}, {"Static", 2}});
    registry.Enum<CollisionDetectionMode2D>("CollisionDetectionMode2D",
                                            {{"Discrete", 0}, {"Continuous", 1}});
    registry.Record<ContactFilter2D>("ContactFilter2D")
        .Field(&ContactFilter2D::useLayerMask, "useLayerMask")
        .Field(&ContactFilter2D::layerMask, "layerMask")
        .Field(&ContactFilter2D::useTriggers, "useTriggers");

    registry.Component<Rigidbody2D>("Rigidbody2D")
        .Menu("Physics 2D/Rigidbody 2D")
        .Field(&Rigidbody2D::bodyType, "bodyType")
        .Field(&Rigidbody2D::collisionDetection, "collisionDetection");
    // offset and isTrigger are inherited, so &BoxCollider2D::offset is a pointer to a member of
    // Collider2D; Field has to accept a base class's member here and for the circle.
    registry.Component<BoxCollider2D>("BoxCollider2D")
        .Menu("Physics 2D/Box Collider 2D")
        .Field(&BoxCollider2D::size, "size")
        .Field(&BoxCollider2D::offset, "offset")
        .Field(&BoxCollider2D::isTrigger, "isTrigger");
    registry.Component<CircleCollider2D>("CircleCollider2D")
        .Menu("Physics 2D/Circle Collider 2D")
        .Field(&CircleCollider2D::radius, "radius")
        .Field(&CircleCollider2D::offset, "offset")
        .Field(&CircleCollider2D::isTrigger, "isTrigger");
}

}  // namespace Platform
