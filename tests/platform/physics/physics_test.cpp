/*
 * Checks which colliders an overlap query reports, in an engine whose frames are exactly one fixed
 * step long. Most tests place objects through Stage, run a step so that the physics world takes in
 * the changes, and then compare the sorted names from Overlaps with the expected ones. After a
 * further change they step again before asking again, since the tests count on a change only from
 * the next fixed step. The last two tests cover the teardown of bodies and colliders and the names
 * under which the types are registered.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Physics2DWorld.h"
#include "platform/physics/Rigidbody2D.h"

using namespace Platform;

namespace {

constexpr float kStep = 0.02f;

// An engine with one scene; every Step() runs exactly one fixed step.
struct Stage {
    Engine engine;
    Stage() {
        engine.NewScene("Physics");
        // Must equal the time that Step() passes to Frame. With a longer fixed step some frames
        // would run no physics at all, with a shorter one some would run several steps.
        engine.SetFixedDeltaTime(kStep);
    }
    template <class C = BoxCollider2D>
    C* Add(const std::string& name, Vec2 at, Vec2 size, GameObject* parent = nullptr) {
        // The position is relative to the parent if there is one. The size goes on the object, not
        // the collider: a new collider without a size of its own takes its shape from there.
        GameObject* o = engine.CreateObject(name, parent);
        o->SetLocalPosition({at.x, at.y, 0});
        o->SetSize(size);
        return o->AddComponent<C>();
    }
    void Step() { engine.Frame(kStep); }
};

// Names of the objects whose colliders overlap c, sorted.
std::vector<std::string> Overlaps(const Collider2D& c, const ContactFilter2D& filter = {}) {
    // The query writes no more than the buffer holds, so 16 is the upper limit of what this helper
    // can report; no test here expects more than four names.
    std::vector<Ref<Collider2D>> buffer(16);
    const int n = c.OverlapCollider(filter, buffer);
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) names.push_back(buffer[i]->gameObject().Name());
    // Sorted so that tests need not rely on the order of the hits. Duplicates stay: an object with
    // two overlapping colliders is listed twice.
    std::sort(names.begin(), names.end());
    return names;
}

using Names = std::vector<std::string>;

// Polls an overlap query in every fixed step, as goal elements do.
struct Poller : Component {
    // Must be set before the first step, because FixedUpdate uses it without a check.
    Ref<Collider2D> goal;
    ContactFilter2D filter;
    std::vector<Ref<Collider2D>> buffer = std::vector<Ref<Collider2D>>(4);
    // Starts at -1 so that a poll that never ran differs from one that found nothing.
    int count = -1;
    void FixedUpdate() override { count = goal->OverlapCollider(filter, buffer); }
};

TEST(Physics2D, OverlapCountIsCappedByTheBuffer) {
    Stage s;
    auto* goal = s.Add("Goal", {500, 500}, {100, 100});
    // The covers are centred at x 480, 500 and 520, all inside the goal's 450 to 550, so there are
    // exactly three hits to cap.
    for (int i = 0; i < 3; ++i)
        s.Add("Cover" + std::to_string(i), {480.0f + 20 * i, 500}, {60, 60});
    s.Add("Far", {900, 900}, {60, 60});
    s.Step();

    // The goal never reports itself, so a slot that still holds it was not written by the query.
    const Ref<Collider2D> sentinel(goal);
    for (size_t capacity : {0, 1, 2, 3, 8}) {
        SCOPED_TRACE(capacity);
        std::vector<Ref<Collider2D>> buffer(capacity, sentinel);
        const int n = goal->OverlapCollider({}, buffer);
        // A buffer of 2 gives 2 although three colliders overlap, one of 8 gives 3, and an empty
        // one gives 0.
        EXPECT_EQ(n, static_cast<int>(std::min<size_t>(capacity, 3)));
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(buffer[i]->gameObject().Name().rfind("Cover", 0), 0u);
            // No collider may fill two slots, which the count alone would not show.
            for (int j = 0; j < i; ++j) EXPECT_NE(buffer[i], buffer[j]);
        }
        for (size_t i = n; i < capacity; ++i) EXPECT_EQ(buffer[i], sentinel);  // untouched
    }
}

TEST(Physics2D, FilterByLayerAndTrigger) {
    Stage s;
    auto* goal = s.Add("Goal", {500, 500}, {100, 100});
    struct Other {
        const char* name;
        int layer;
        bool trigger;
    };
    // All four sit at the same place and overlap the goal, so only the filter can tell them apart.
    for (Other o : {Other{"Plain", 0, false}, Other{"Fifth", 5, false}, Other{"Trigger", 0, true},
                    Other{"FifthTrigger", 5, true}}) {
        auto* c = s.Add(o.name, {520, 520}, {60, 60});
        c->gameObject().layer = o.layer;
        c->isTrigger = o.trigger;
    }
    s.Step();

    struct Case {
        const char* name;
        bool useLayerMask;
        uint32_t bits;
        bool useTriggers;
        Names expected;
    };
    // Bit n of the mask stands for layer n, and the bits count only while useLayerMask is set.
    // Layer and trigger tests both have to pass: "layer 5" finds Fifth but not FifthTrigger, as
    // triggers are left out unless asked for.
    const Case cases[] = {
        {"default", false, ~0u, false, {"Fifth", "Plain"}},
        {"with triggers", false, ~0u, true, {"Fifth", "FifthTrigger", "Plain", "Trigger"}},
        {"layer 5", true, 1u << 5, false, {"Fifth"}},
        {"layer 0 with triggers", true, 1u << 0, true, {"Plain", "Trigger"}},
        {"mask set but unused", false, 1u << 5, false, {"Fifth", "Plain"}},
        {"empty mask", true, 0, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ContactFilter2D filter;
        filter.useLayerMask = c.useLayerMask;
        filter.layerMask.bits = c.bits;
        filter.useTriggers = c.useTriggers;
        EXPECT_EQ(Overlaps(*goal, filter), c.expected);
    }
}

TEST(Physics2D, ColliderFollowsItsObjectByTheNextFixedStep) {
    // A goal at (500, 500) and, 300 px to its right, a tall thin bar under a holder; each
    // change brings them together, and the goal's fixed-step poll must see it in the very
    // next step.
    struct Scene {
        GameObject* holder;
        BoxCollider2D* bar;
        BoxCollider2D* goal;
    };
    struct Case {
        const char* name;
        std::function<void(Scene&)> change;
    };
    // The goal covers 450 to 550 on both axes; the bar starts at x 790 to 810, y 180 to 820.
    // Moving the bar or its holder, or setting the offset, puts its centre at x 540. Scaling makes
    // it 20 * 30 = 600 wide, so it starts at x 500. Turned, its 640 lie along x from 480. Turning
    // the holder takes the bar's place from (300, 300) to (-300, 300), thus to (200, 500), where
    // it reaches x 520. A width of 700 reaches x 450, exactly the goal's centre line minus 50.
    const Case cases[] = {
        {"bar moved",
         [](Scene& s) {
             s.bar->gameObject().SetLocalPosition({40, 300, 0});
         }},
        {"holder moved",
         [](Scene& s) {
             s.holder->SetLocalPosition({240, 200, 0});
         }},
        {"bar scaled", [](Scene& s) { s.bar->gameObject().SetScale(Vec3(30, 1, 1)); }},
        {"bar turned", [](Scene& s) { s.bar->gameObject().SetRotation(90); }},
        {"holder turned", [](Scene& s) { s.holder->SetRotation(90); }},  // bar across at y 500
        {"size set", [](Scene& s) { s.bar->SetSize(Vec2(700, 20)); }},
        {"offset set", [](Scene& s) { s.bar->SetOffset(Vec2(-260, 0)); }},
        {"goal moved", [](Scene& s) { s.goal->gameObject().SetLocalPosition(Vec3(800, 500, 0)); }},
    };
    // Every change runs with and without a body, because a collider on a body must follow its
    // object just the same.
    for (bool onBody : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (onBody ? " (on a body)" : ""));
            Stage s;
            Scene scene;
            scene.holder = s.engine.CreateObject("Holder");
            scene.holder->SetLocalPosition({500, 200, 0});
            scene.bar = s.Add("Bar", {300, 300}, {20, 640}, scene.holder);  // at (800, 500)
            if (onBody) scene.bar->gameObject().AddComponent<Rigidbody2D>();
            scene.goal = s.Add("Goal", {500, 500}, {100, 100});
            auto* poller = scene.goal->gameObject().AddComponent<Poller>();
            poller->goal = scene.goal;
            s.Step();
            // Zero, not -1: the poll has run and the two are still apart, so the 1 below can only
            // come from the change.
            ASSERT_EQ(poller->count, 0);
            c.change(scene);
            // Just one step, so the change must have reached the physics world by the time the
            // poll runs in it. A collider that followed one step late would still give 0.
            s.Step();
            EXPECT_EQ(poller->count, 1);
        }
    }
}

TEST(Physics2D, DisabledAndInactiveCollidersAreNotReported) {
    struct Scene {
        Engine& engine;
        GameObject* group;
        BoxCollider2D* cover;
        BoxCollider2D* goal;
    };
    struct Case {
        const char* name;
        std::function<void(Scene&)> off;
        std::function<void(Scene&)> on;  // empty: no way back
    };
    const Case cases[] = {
        {"collider disabled", [](Scene& s) { s.cover->SetEnabled(false); },
         [](Scene& s) { s.cover->SetEnabled(true); }},
        {"object inactive", [](Scene& s) { s.cover->gameObject().SetActive(false); },
         [](Scene& s) { s.cover->gameObject().SetActive(true); }},
        {"parent inactive", [](Scene& s) { s.group->SetActive(false); },
         [](Scene& s) { s.group->SetActive(true); }},
        {"collider destroyed", [](Scene& s) { s.engine.Destroy(s.cover); }, nullptr},
        {"object destroyed", [](Scene& s) { s.engine.Destroy(&s.cover->gameObject()); }, nullptr},
        {"querying collider disabled", [](Scene& s) { s.goal->SetEnabled(false); },
         [](Scene& s) { s.goal->SetEnabled(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage s;
        GameObject* group = s.engine.CreateObject("Group");
        Scene scene{s.engine, group, s.Add("Cover", {520, 500}, {100, 100}, group),
                    s.Add("Goal", {500, 500}, {100, 100})};
        s.Step();
        ASSERT_EQ(Overlaps(*scene.goal), Names{"Cover"});
        c.off(scene);
        s.Step();
        EXPECT_EQ(Overlaps(*scene.goal), Names{});
        // The collider that is off has left the world and is not merely skipped by the query. The
        // count is the same when the goal is off, since the cover then remains.
        EXPECT_EQ(s.engine.physics().ColliderCount(), 1u);
        // After a destroy the cover pointer in scene must not be used again, so these cases end
        // here.
        if (!c.on) continue;
        c.on(scene);
        s.Step();
        EXPECT_EQ(Overlaps(*scene.goal), Names{"Cover"});
    }
}

TEST(Physics2D, CircleAgainstBox) {
    // A 100x100 box at (500, 500), corner at (550, 550); the circle's box of bounds overlaps
    // the box's in every case, so only the exact shape test tells them apart.
    struct Case {
        const char* name;
        Vec2 centre;
        Vec2 rect;
        float radius;  // -1: from the rect
        float scale;
        float boxRotation;
        bool overlaps;
    };
    // The corner cases turn on the distance from the centre to (550, 550): from (590, 590) it is
    // about 56.6, beyond a radius of 50, and from (580, 580) about 42.4, within 50 but not 25. A
    // rect of 100x60 gives radius 30, which covers the 28.3 from (570, 570) but not the 32.5 from
    // (573, 573). Turned by 45 degrees, the box has a corner at x 570.7, past the circle's left
    // end at 560; unturned it stops at 550.
    const Case cases[] = {
        {"beyond the corner", {590, 590}, {100, 100}, 50, 1, 0, false},
        {"over the corner", {580, 580}, {100, 100}, 50, 1, 0, true},
        {"beside the edge", {595, 500}, {100, 100}, 50, 1, 0, true},
        {"radius from the smaller side", {570, 570}, {100, 60}, -1, 1, 0, true},
        {"radius from the smaller side, too far", {573, 573}, {100, 60}, -1, 1, 0, false},
        {"scaled up", {580, 580}, {100, 100}, 25, 2, 0, true},
        {"not scaled", {580, 580}, {100, 100}, 25, 1, 0, false},
        {"box turned onto it", {600, 500}, {100, 100}, 40, 1, 45, true},
        {"box not turned", {600, 500}, {100, 100}, 40, 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage s;
        auto* box = s.Add("Box", {500, 500}, {100, 100});
        box->gameObject().SetRotation(c.boxRotation);
        auto* circle = s.Add<CircleCollider2D>("Circle", c.centre, c.rect);
        circle->SetRadius(c.radius);
        circle->gameObject().SetScale({c.scale, c.scale, 1});
        s.Step();
        // Asked from both sides, as the answer must not depend on which of the two shapes makes
        // the query.
        EXPECT_EQ(Overlaps(*box), c.overlaps ? Names{"Circle"} : Names{});
        EXPECT_EQ(Overlaps(*circle), c.overlaps ? Names{"Box"} : Names{});
    }
}

TEST(Physics2D, CollidersOnOneBodyDoNotReportEachOther) {
    Stage s;
    auto* first = s.Add("Piece", {500, 500}, {100, 100});
    GameObject& piece = first->gameObject();
    // Takes its radius from the object's 100x100 size, so it overlaps both the box on its own
    // object and Other.
    auto* second = piece.AddComponent<CircleCollider2D>();
    s.Add("Other", {520, 500}, {100, 100});
    s.Step();
    // Without a body each collider stands alone, so the two on one object meet.
    EXPECT_EQ(Overlaps(*first), (Names{"Other", "Piece"}));
    EXPECT_EQ(first->attachedRigidbody(), nullptr);

    auto* body = piece.AddComponent<Rigidbody2D>();
    body->SetKinematic(true);
    body->SetCollisionDetection(CollisionDetectionMode2D::Continuous);
    // The body came after both colliders, which have to join it by this step; from then on they
    // count as one and no longer report each other.
    s.Step();
    EXPECT_EQ(Overlaps(*first), Names{"Other"});
    EXPECT_EQ(Overlaps(*second), Names{"Other"});
    EXPECT_EQ(second->attachedRigidbody(), body);

    // Disabling the body must free its colliders to meet again, and so must destroying it further
    // down. Both are checked because the colliders themselves stay enabled throughout.
    body->SetEnabled(false);
    s.Step();
    EXPECT_EQ(Overlaps(*first), (Names{"Other", "Piece"}));

    body->SetEnabled(true);
    s.Step();
    EXPECT_EQ(Overlaps(*first), Names{"Other"});
    s.engine.Destroy(body);
    s.Step();
    EXPECT_EQ(Overlaps(*first), (Names{"Other", "Piece"}));
    EXPECT_EQ(s.engine.physics().BodyCount(), 0u);

    // A body first, then a collider: it joins the body at once.
    auto* carrier = s.engine.CreateObject("Carrier");
    carrier->SetSize({100, 100});
    carrier->SetLocalPosition({500, 500, 0});
    carrier->AddComponent<Rigidbody2D>();
    auto* a = carrier->AddComponent<BoxCollider2D>();
    carrier->AddComponent<BoxCollider2D>();
    s.Step();
    // Piece appears twice, once for its box and once for its circle, since its own body is gone.
    // Carrier is missing although its second box lies exactly on the first: they share a body.
    EXPECT_EQ(Overlaps(*a), (Names{"Other", "Piece", "Piece"}));
}

TEST(Physics2D, TeardownInAnyComponentOrder) {
    // The engine frees objects without callbacks; bodies and colliders may go in either order,
    // nested or not. The sanitizers check that nothing dangles.
    for (bool bodyFirst : {false, true}) {
        // Declared inside the loop, so the engine is torn down at the end of each turn, once for
        // each order of components.
        Stage s;
        GameObject* parent = s.engine.CreateObject("Parent");
        GameObject* child = s.engine.CreateObject("Child", parent);
        for (GameObject* o : {parent, child}) {
            o->SetSize({50, 50});
            if (bodyFirst) o->AddComponent<Rigidbody2D>();
            o->AddComponent<BoxCollider2D>();
            o->AddComponent<CircleCollider2D>();
            if (!bodyFirst) o->AddComponent<Rigidbody2D>();
        }
        s.Step();
        // Two objects with two colliders each. The child has its own body, so nesting does not
        // merge it into the parent's and the body count is 2.
        EXPECT_EQ(s.engine.physics().ColliderCount(), 4u);
        EXPECT_EQ(s.engine.physics().BodyCount(), 2u);
    }
}

TEST(Physics2D, RegisteredUnderStoryFileNames) {
    Engine engine;
    const TypeRegistry& registry = engine.registry();
    struct Case {
        const char* type;
        Names fields;
    };
    // Compared as whole lists, so the order of the fields counts as well as their names.
    const Case cases[] = {
        {"Rigidbody2D", {"bodyType", "collisionDetection"}},
        {"BoxCollider2D", {"size", "offset", "isTrigger"}},
        {"CircleCollider2D", {"radius", "offset", "isTrigger"}},
        {"ContactFilter2D", {"useLayerMask", "layerMask", "useTriggers"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const TypeInfo* type = registry.Find(c.type);
        ASSERT_NE(type, nullptr);
        Names fields;
        for (const FieldInfo& f : type->fields) fields.push_back(f.name);
        EXPECT_EQ(fields, c.fields);
    }
    const TypeInfo* bodyType = registry.Find<RigidbodyType2D>();
    ASSERT_NE(bodyType, nullptr);
    // The registered number must be the enumerator's own value, or a "Kinematic" looked up by name
    // would select another body type.
    EXPECT_EQ(bodyType->FindMember("Kinematic")->value,
              static_cast<int>(RigidbodyType2D::Kinematic));
    const TypeInfo* detection = registry.Find<CollisionDetectionMode2D>();
    ASSERT_NE(detection, nullptr);
    EXPECT_EQ(detection->FindMember("Continuous")->value,
              static_cast<int>(CollisionDetectionMode2D::Continuous));
}

}  // namespace
