#include "platform/physics/Physics2DWorld.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"

namespace Platform {

namespace {

// Values handed to Box2D stay finite and far inside what it handles: a story can hold any
// number, and Box2D asserts on non-finite input.
constexpr float kLimit = 1e6f;
// The smallest half extent of a shape, so an empty rect still makes a valid box.
constexpr float kMinExtent = 1e-3f;

float Safe(float v) {
    return std::isfinite(v) ? std::clamp(v, -kLimit, kLimit) : 0.0f;
}
Vec2 Safe(Vec2 v) {
    return {Safe(v.x), Safe(v.y)};
}

// Overlaps are asked for, never simulated: no pair of fixtures ever becomes a contact, so no
// body is ever pushed away from where its object put it.
class NoContacts final : public b2ContactFilter {
  public:
    bool ShouldCollide(b2Fixture*, b2Fixture*) override { return false; }
};

b2BodyType BodyTypeOf(RigidbodyType2D type) {
    switch (type) {
        case RigidbodyType2D::Kinematic:
            return b2_kinematicBody;
        case RigidbodyType2D::Static:
            return b2_staticBody;
        default:  // Dynamic, and numbers that name no member
            return b2_dynamicBody;
    }
}

Collider2D* ColliderOf(b2Fixture& f) {
    return reinterpret_cast<Collider2D*>(f.GetUserData().pointer);
}

// The colliders whose shapes overlap one fixture, through a filter, into a fixed-size list.
class OverlapQuery final : public b2QueryCallback {
  public:
    OverlapQuery(const b2Fixture& self, const ContactFilter2D& filter,
                 std::vector<Ref<Collider2D>>& results)
        : self_(self),
          body_(*self.GetBody()),
          filter_(filter),
          results_(results),
          capacity_(static_cast<int>(std::min<size_t>(results.size(), 1u << 30))) {}

    bool ReportFixture(b2Fixture* other) override {
        if (other->GetBody() == &body_) return true;  // itself, or on the same body
        Collider2D* c = ColliderOf(*other);
        if (!filter_.Accepts(c->gameObject().layer, c->isTrigger)) return true;
        if (!b2TestOverlap(self_.GetShape(), 0, other->GetShape(), 0, body_.GetTransform(),
                           other->GetBody()->GetTransform()))
            return true;
        results_[count_++] = Ref<Collider2D>(c);
        return count_ < capacity_;
    }
    int count() const { return count_; }

  private:
    const b2Fixture& self_;
    const b2Body& body_;
    const ContactFilter2D& filter_;
    std::vector<Ref<Collider2D>>& results_;
    const int capacity_;
    int count_ = 0;
};

ColliderShape2D ShapeOf(const ColliderShape2D& raw) {
    return {Safe(raw.center),
            {std::max(std::fabs(Safe(raw.extent.x)), kMinExtent),
             std::max(std::fabs(Safe(raw.extent.y)), kMinExtent)}};
}

}  // namespace

Physics2DWorld::Physics2DWorld(Engine& engine)
    : engine_(engine),
      noContacts_(std::make_unique<NoContacts>()),
      world_(std::make_unique<b2World>(b2Vec2(0, 0))) {
    world_->SetContactFilter(noContacts_.get());
}

Physics2DWorld::~Physics2DWorld() {
    // Colliders and bodies that outlive the world forget it; Box2D frees what they held.
    for (Collider2D* c : colliders_) {
        c->world_ = nullptr;
        c->fixture_ = nullptr;
        c->ownBody_ = nullptr;
        c->index_ = -1;
    }
    for (Rigidbody2D* rb : bodies_) {
        rb->world_ = nullptr;
        rb->body_ = nullptr;
        rb->index_ = -1;
    }
    world_.reset();
}

BodyPose2D Physics2DWorld::PoseOf(const GameObject& o) {
    return {Safe(o.WorldPosition().xy()), Safe(std::fmod(o.WorldRotation(), 360.0f))};
}

void Physics2DWorld::Queue(Collider2D& c) {
    if (c.queued_ || c.index_ < 0) return;
    c.queued_ = true;
    queuedColliders_.push_back(&c);
}

void Physics2DWorld::Queue(Rigidbody2D& rb) {
    if (rb.queued_ || rb.index_ < 0) return;
    rb.queued_ = true;
    queuedBodies_.push_back(&rb);
}

void Physics2DWorld::Place(b2Body& body, const BodyPose2D& pose) {
    body.SetTransform(b2Vec2(pose.position.x, pose.position.y), pose.rotation * kDegToRad);
}

b2Body* Physics2DWorld::CreateBody(int type, const BodyPose2D& pose, uintptr_t owner) {
    b2BodyDef def;
    def.type = static_cast<b2BodyType>(type);
    def.position.Set(pose.position.x, pose.position.y);
    def.angle = pose.rotation * kDegToRad;
    def.userData.pointer = owner;
    return world_->CreateBody(&def);
}

void Physics2DWorld::AddCollider(Collider2D& c) {
    if (c.index_ >= 0) return;
    // An enabled Rigidbody2D on the object takes the collider; otherwise it stands alone.
    GameObject& o = c.gameObject();
    Rigidbody2D* rb = nullptr;
    for (size_t i = 0; i < o.ComponentCount() && !rb; ++i) {
        auto* r = dynamic_cast<Rigidbody2D*>(o.ComponentAt(i));
        if (r && r->body_) rb = r;
    }
    b2Body* body;
    if (rb) {
        body = rb->body_;
    } else {
        c.pose_ = PoseOf(o);
        body = CreateBody(b2_staticBody, c.pose_, 0);
    }
    c.shape_ = ShapeOf(c.LocalShape(Safe(o.WorldScale())));
    b2FixtureDef def;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
    c.fixture_ = c.CreateFixture(*body, def, c.shape_);
    c.ownBody_ = rb ? nullptr : body;
    c.world_ = this;
    c.index_ = static_cast<int32_t>(colliders_.size());
    colliders_.push_back(&c);
    o.Watch(c);
    Queue(c);
    changed_ = true;
}

void Physics2DWorld::RemoveCollider(Collider2D& c) {
    if (c.index_ < 0) return;
    c.gameObject().Unwatch(c);
    if (c.queued_) {
        c.queued_ = false;
        queuedColliders_.erase(std::find(queuedColliders_.begin(), queuedColliders_.end(), &c));
    }
    c.fixture_->GetBody()->DestroyFixture(c.fixture_);
    if (c.ownBody_) world_->DestroyBody(c.ownBody_);
    changed_ = true;
    const int32_t i = c.index_;
    colliders_[i] = colliders_.back();
    colliders_[i]->index_ = i;
    colliders_.pop_back();
    c.fixture_ = nullptr;
    c.ownBody_ = nullptr;
    c.index_ = -1;
    c.world_ = nullptr;
}

void Physics2DWorld::AddBody(Rigidbody2D& rb) {
    if (rb.index_ >= 0) return;
    rb.pose_ = PoseOf(rb.gameObject());
    rb.body_ = CreateBody(BodyTypeOf(rb.bodyType), rb.pose_, reinterpret_cast<uintptr_t>(&rb));
    rb.body_->SetBullet(rb.collisionDetection == CollisionDetectionMode2D::Continuous);
    rb.world_ = this;
    rb.index_ = static_cast<int32_t>(bodies_.size());
    bodies_.push_back(&rb);
    rb.gameObject().Watch(rb);
    Queue(rb);
    changed_ = true;
    // Colliders already standing alone on the object join the body.
    GameObject& o = rb.gameObject();
    for (size_t i = 0; i < o.ComponentCount(); ++i) {
        auto* c = dynamic_cast<Collider2D*>(o.ComponentAt(i));
        if (c && c->ownBody_) MoveCollider(*c, rb.body_, rb.pose_);
    }
}

void Physics2DWorld::RemoveBody(Rigidbody2D& rb) {
    if (rb.index_ < 0) return;
    rb.gameObject().Unwatch(rb);
    if (rb.queued_) {
        rb.queued_ = false;
        queuedBodies_.erase(std::find(queuedBodies_.begin(), queuedBodies_.end(), &rb));
    }
    changed_ = true;
    // Its colliders stay in the world, each on a static body of its own where the body was.
    // Only Box2D's lists are walked: this also runs at teardown, while the object is freeing
    // its components.
    while (b2Fixture* f = rb.body_->GetFixtureList())
        MoveCollider(*ColliderOf(*f), nullptr, rb.pose_);
    world_->DestroyBody(rb.body_);
    const int32_t i = rb.index_;
    bodies_[i] = bodies_.back();
    bodies_[i]->index_ = i;
    bodies_.pop_back();
    rb.body_ = nullptr;
    rb.index_ = -1;
    rb.world_ = nullptr;
}

void Physics2DWorld::MoveCollider(Collider2D& c, b2Body* to, const BodyPose2D& pose) {
    b2FixtureDef def;
    def.shape = c.fixture_->GetShape();  // cloned by CreateFixture
    def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
    b2Body* target = to ? to : CreateBody(b2_staticBody, pose, 0);
    b2Fixture* moved = target->CreateFixture(&def);
    c.fixture_->GetBody()->DestroyFixture(c.fixture_);
    if (c.ownBody_) world_->DestroyBody(c.ownBody_);
    c.fixture_ = moved;
    c.ownBody_ = to ? nullptr : target;
    c.pose_ = pose;
    Queue(c);
    changed_ = true;
}

void Physics2DWorld::ApplyBodySettings(Rigidbody2D& rb) {
    if (!rb.body_) return;
    const b2BodyType type = BodyTypeOf(rb.bodyType);
    if (rb.body_->GetType() != type) {
        rb.body_->SetType(type);
        changed_ = true;
    }
    const bool bullet = rb.collisionDetection == CollisionDetectionMode2D::Continuous;
    if (rb.body_->IsBullet() != bullet) rb.body_->SetBullet(bullet);
}

void Physics2DWorld::SyncTransforms() {
    // Bodies first, then colliders, each in the order of the world's lists: the order Box2D
    // is told of moves in (its tree, and so the order of query results, depends on it).
    if (!queuedBodies_.empty()) {
        std::sort(queuedBodies_.begin(), queuedBodies_.end(),
                  [](const Rigidbody2D* a, const Rigidbody2D* b) { return a->index_ < b->index_; });
        for (Rigidbody2D* rb : queuedBodies_) {
            rb->queued_ = false;
            ApplyBodySettings(*rb);
            const BodyPose2D pose = PoseOf(rb->gameObject());
            if (pose != rb->pose_) {
                rb->pose_ = pose;
                Place(*rb->body_, pose);
                changed_ = true;
            }
        }
        queuedBodies_.clear();
    }
    if (queuedColliders_.empty()) return;
    std::sort(queuedColliders_.begin(), queuedColliders_.end(),
              [](const Collider2D* a, const Collider2D* b) { return a->index_ < b->index_; });
    for (Collider2D* c : queuedColliders_) {
        c->queued_ = false;
        const GameObject& o = c->gameObject();
        const ColliderShape2D shape = ShapeOf(c->LocalShape(Safe(o.WorldScale())));
        const bool reshaped = shape != c->shape_;
        if (reshaped) {
            c->shape_ = shape;
            c->Reshape(*c->fixture_->GetShape(), shape);
            changed_ = true;
        }
        b2Body& body = *c->fixture_->GetBody();
        if (c->ownBody_) {
            const BodyPose2D pose = PoseOf(o);
            if (pose != c->pose_ || reshaped) {
                c->pose_ = pose;
                Place(body, pose);
                changed_ = true;
            }
        } else if (reshaped) {
            body.SetTransform(body.GetPosition(), body.GetAngle());  // refreshes its boxes
        }
    }
    queuedColliders_.clear();
}

void Physics2DWorld::ReleaseAll() {
    for (Collider2D* c : colliders_) {
        c->fixture_ = nullptr;
        c->ownBody_ = nullptr;
        c->index_ = -1;
        c->world_ = nullptr;
    }
    for (Rigidbody2D* rb : bodies_) {
        rb->body_ = nullptr;
        rb->index_ = -1;
        rb->world_ = nullptr;
    }
    colliders_.clear();
    bodies_.clear();
    queuedColliders_.clear();
    queuedBodies_.clear();
    world_.reset();
}

void Physics2DWorld::Step(float dt) {
    SyncTransforms();
    // Bodies never move (no velocity, no contacts); the step lets Box2D settle its
    // bookkeeping of moved shapes, so a world where nothing changed has nothing to settle.
    if (!changed_ || (ColliderCount() == 0 && BodyCount() == 0)) return;
    changed_ = false;
    world_->Step(std::isfinite(dt) && dt > 0 ? dt : 0.0f, 8, 3);
}

int Physics2DWorld::Overlap(const Collider2D& c, const ContactFilter2D& filter,
                            std::vector<Ref<Collider2D>>& results) const {
    if (!c.fixture_ || results.empty()) return 0;
    OverlapQuery query(*c.fixture_, filter, results);
    world_->QueryAABB(&query, c.fixture_->GetAABB(0));
    return query.count();
}

}  // namespace Platform
