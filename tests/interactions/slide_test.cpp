#include <gtest/gtest.h>

#include <algorithm>

#include "InteractionScenes.h"
#include "interactions/InteractionSlide.h"
#include "interactions/InteractionSlideElementDrag.h"
#include "interactions/InteractionSlideElementGoal.h"
#include "platform/story/StoryLoader.h"

using namespace InteractionTest;
using VEL::Interactables::InteractionSlide;
using VEL::Interactables::InteractionSlideElementDrag;
using VEL::Interactables::InteractionSlideElementGoal;

namespace {

using Drag = InteractionSlideElementDrag;
using Goal = InteractionSlideElementGoal;

// "Slide" with the goal "Goal" (100 x 100 at `goalAt`, capacity `capacity`, an "Effect") and
// the handle "Handle" (100 x 100 at (200, 600), sliding horizontally only); `extra` more
// colliders "Block1", ... lie on the goal.
void BuildSlide(Engine& e, Vec2 goalAt, int capacity, int extra) {
    auto* slide = e.CreateObject("Slide")->AddComponent<InteractionSlide>();
    auto* goal = Element<Goal>(e, "Goal", goalAt, {100, 100}, false);
    goal->maxExpectedColliders = capacity;
    goal->endParticleEffect = Effect(e, goal->gameObject());
    auto* handle = Element<Drag>(e, "Handle", {200, 600}, {100, 100}, true);
    handle->slideVertical = false;
    slide->goalElement = goal;
    slide->dragElement = handle;
    for (int i = 0; i < extra; ++i)
        Place(e, "Block" + std::to_string(i + 1), goalAt, {50, 50})->AddComponent<BoxCollider2D>();
}

struct SlideRig : Rig {
    explicit SlideRig(Vec2 goalAt = {800, 600}, int capacity = 1, int extra = 0)
        : Rig([=](Engine& engine) { BuildSlide(engine, goalAt, capacity, extra); }) {}
    InteractionSlide& Slide() { return Get<InteractionSlide>("Slide"); }
};

TEST(SlideTest, AHandleLockedToOneAxisSlidesOntoTheGoalAndTheTimelineResumesLater) {
    SlideRig r;
    r.driver.Drag({200, 600}, {500, 900}, 0.2);  // before the start: nothing moves
    EXPECT_EQ(r.At("Handle"), (Vec2{200, 600}));

    r.Slide().StartInteraction();
    EXPECT_FALSE(r.Playing());
    EXPECT_TRUE(r.ControlsEnabled());

    // Up and to the right: only x follows the finger, from where the drag began (one step
    // of 50 px into it); y keeps its starting value.
    r.driver.Drag({200, 600}, {500, 900}, 0.1);
    EXPECT_NEAR(r.At("Handle").x, 200 + (500 - 250), 1e-3);
    EXPECT_EQ(r.At("Handle").y, 600);
    EXPECT_TRUE(r.Slide().Interactable());  // not there yet

    double ended = -1;
    r.driver.Press({450, 600});
    r.driver.Step();
    for (float x = 480; x <= 760 && ended < 0; x += 20) {
        r.driver.Move({x, 600});
        r.driver.Step();
        EXPECT_TRUE(r.ControlsEnabled());
        if (!r.Slide().Interactable()) ended = r.e.time();
    }
    r.driver.Release();
    r.driver.Step();
    ASSERT_GT(ended, 0);
    EXPECT_EQ(r.Slide().GoalsReached(), 1);
    EXPECT_TRUE(r.Find("Goal/Effect").GetComponent<ParticleSystem>()->isEmitting());
    r.driver.RunUntil(ended + 0.45);
    EXPECT_FALSE(r.Playing());
    r.driver.RunUntil(ended + 0.5);
    EXPECT_TRUE(r.Playing());
    EXPECT_TRUE(r.ControlsEnabled());

    // After completion the handle is inert.
    const Vec2 left = r.At("Handle");
    r.driver.Drag(left, left + Vec2{-300, 0}, 0.2);
    EXPECT_EQ(r.At("Handle"), left);
    EXPECT_EQ(r.Lines("error"), Lines{});
}

TEST(SlideTest, TheGoalCompletesWhenExactlyOneColliderIsCounted) {
    struct Case {
        int capacity;
        int blocks;  // colliders lying on the goal from the start
        bool completes;
    };
    const Case cases[] = {
        {1, 0, false},                // nothing on it
        {1, 1, true},  {1, 2, true},  // the count stops at the capacity of 1
        {2, 2, false},                // two counted
        {2, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.capacity << " " << c.blocks);
        SlideRig r({800, 1200}, c.capacity, c.blocks);
        r.e.SetFixedDeltaTime(1.0f / 60);  // one physics step a frame
        r.driver.Step();
        r.Slide().StartInteraction();
        r.driver.Step();
        EXPECT_EQ(r.Slide().Interactable(), !c.completes);
        EXPECT_EQ(r.Get<Goal>("Goal").OverlappingCols(), std::min(c.blocks, c.capacity));
    }
}

TEST(SlideTest, TheLoadTimeCheckWantsBothElementsAndABoundedResultList) {
    const std::string scene = R"({ "objects": [
        { "name": "Slide", "components": [ { "type": "VEL.Interactables.InteractionSlide" } ] },
        { "name": "Full", "components": [ { "type": "VEL.Interactables.InteractionSlide",
            "goalElement": { "ref": "Goal" }, "dragElement": { "ref": "Handle" } } ] },
        { "name": "Goal", "components": [ { "type": "BoxCollider2D" },
            { "type": "VEL.Interactables.InteractionSlideElementGoal",
              "maxExpectedColliders": 5000 } ] },
        { "name": "Handle", "components": [ { "type": "Image" }, { "type": "BoxCollider2D" },
            { "type": "VEL.Interactables.InteractionSlideElementDrag", "slideVertical": false } ] }
    ] })";
    Lines where;
    for (const Problem& p : CheckSceneBytes(scene, Registry()))
        where.push_back(p.location + (p.warning ? " warning" : ""));
    std::sort(where.begin(), where.end());
    EXPECT_EQ(where,
              (Lines{"/objects/0/components/0/dragElement", "/objects/0/components/0/goalElement",
                     "/objects/2/components/1/maxExpectedColliders"}));
}

}  // namespace
