/*
 * Plays pointer input into small reveal and slide scenes and checks positions, goal counts,
 * effects and timeline state after chosen frames. A rig builds the interaction, its goals and its
 * draggable elements; a test then has to start the interaction before a drag or an overlap counts.
 * From there a drag moves an element, the next physics step lets each open goal count the
 * colliders on it, and a reached goal raises the interaction's count. A reveal goal is reached at
 * no overlap, a slide goal at exactly one. The last goal ends the interaction, and half a second
 * later the timeline it paused plays on.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CinematicScenes.h"
#include "cinematic/ElementRevealDrag.h"
#include "cinematic/ElementRevealGoal.h"
#include "cinematic/ElementSlideDrag.h"
#include "cinematic/ElementSlideGoal.h"
#include "cinematic/InteractionReveal.h"
#include "cinematic/InteractionSlide.h"
#include "platform/media/AudioSource.h"
#include "platform/media/ParticleSystem.h"
#include "platform/media/Resources.h"

using namespace CinematicTest;
using VeltraneCinematic::ElementRevealDrag;
using VeltraneCinematic::ElementRevealGoal;
using VeltraneCinematic::ElementSlideDrag;
using VeltraneCinematic::ElementSlideGoal;
using VeltraneCinematic::InteractionReveal;
using VeltraneCinematic::InteractionSlide;

namespace {

// A particle effect on a child "Effect" of `owner`.
ParticleSystem* Effect(Engine& e, GameObject& owner) {
    // Every effect here has the same name, so it is told apart by its parent, as in the path
    // "Goal2/Effect" that Emitting looks up.
    return e.CreateObject("Effect", &owner)->AddComponent<ParticleSystem>();
}

struct Spot {
    Vec2 at;
    bool covered;
};

// "Reveal" over 100 x 100 goals "Goal1", "Goal2", ... (each with an "Effect") at the given
// spots, each covered spot under a 200 x 200 cover "Cover1", "Cover2", ...
struct RevealRig : Rig {
    explicit RevealRig(std::vector<Spot> spots,
                       std::function<void(ElementRevealDrag&)> setupDrag = nullptr)
        : Rig([spots, setupDrag](Engine& engine) {
              auto* reveal = engine.CreateObject("Reveal")->AddComponent<InteractionReveal>();
              for (size_t i = 0; i < spots.size(); ++i) {
                  auto* goal = PhysicsElement<ElementRevealGoal>(
                      engine, "Goal" + std::to_string(i + 1), spots[i].at, {100, 100}, false);
                  goal->endParticleEffect = Effect(engine, goal->gameObject());
                  reveal->goalElements.push_back(goal);
              }
              // A cover takes the number of its spot, not its place among the covers: with an
              // uncovered spot before a covered one, the only cover is "Cover2". Its 200 px box
              // reaches 50 px past the goal on each side, so along one axis it has to move 150 px
              // before the goal lies free.
              for (size_t i = 0; i < spots.size(); ++i) {
                  if (!spots[i].covered) continue;
                  auto* cover = PhysicsElement<ElementRevealDrag>(
                      engine, "Cover" + std::to_string(i + 1), spots[i].at, {200, 200}, true);
                  if (setupDrag) setupDrag(*cover);
                  reveal->dragElements.push_back(cover);
              }
          }) {}
    InteractionReveal& Reveal() { return Get<InteractionReveal>("Reveal"); }
    ElementRevealGoal& Goal(int n) { return Get<ElementRevealGoal>("Goal" + std::to_string(n)); }
    bool Emitting(int n) {
        return Find("Goal" + std::to_string(n) + "/Effect")
            .GetComponent<ParticleSystem>()
            ->isEmitting();
    }
};

TEST(RevealInteractionTest, DraggingTheCoverOffRevealsTheGoalAndResumesHalfASecondLater) {
    RevealRig r({{{540, 1000}, true}});
    EXPECT_EQ(r.Reveal().MaxGoals(), 1);
    EXPECT_EQ(r.Reveal().GoalsReached(), 0);
    EXPECT_EQ(r.Get<Rigidbody2D>("Cover1").bodyType, RigidbodyType2D::Kinematic);
    EXPECT_EQ(r.Get<Rigidbody2D>("Goal1").collisionDetection, CollisionDetectionMode2D::Continuous);

    // Before the start a drag moves nothing.
    r.driver.Drag({540, 1000}, {540, 600}, 0.2);
    EXPECT_EQ(r.At("Cover1"), (Vec3{540, 1000, 0}));

    r.Reveal().StartInteraction();
    EXPECT_FALSE(r.Playing());
    r.driver.RunFor(0.2);
    // The one overlap is the cover; the goal does not count its own collider.
    EXPECT_EQ(r.Goal(1).OverlappingCols(), 1);

    // The cover keeps the offset it had from the finger when the drag began (12 px into the
    // move); the physics step after the drag events of the frame finds the goal uncovered.
    r.driver.Press({540, 1000});
    r.driver.Step();
    r.driver.Move({540, 988});  // the drag begins: the cover has not moved yet
    r.driver.Step();
    EXPECT_EQ(r.At("Cover1"), (Vec3{540, 1000, 0}));
    EXPECT_EQ(r.Reveal().GoalsReached(), 0);
    r.driver.Move({540, 700});
    r.driver.Step();
    // The finger at 700 plus the offset of 1000 - 988 = 12 gives 712, which is 288 px from the
    // start and clear of the goal.
    EXPECT_EQ(r.At("Cover1"), (Vec3{540, 712, 0}));
    EXPECT_EQ(r.Goal(1).OverlappingCols(), 0);
    EXPECT_EQ(r.Reveal().GoalsReached(), 1);
    EXPECT_FALSE(r.Reveal().Interactable());
    EXPECT_FALSE(r.Goal(1).Interactable());
    EXPECT_TRUE(r.Emitting(1));
    const double ended = r.e.time();

    // The two checks stand on either side of the half second, so both an early and a late resume
    // would fail.
    r.driver.RunUntil(ended + 0.45);
    EXPECT_FALSE(r.Playing());
    r.driver.RunUntil(ended + 0.5);
    EXPECT_TRUE(r.Playing());

    // After the end the cover stays where it was left and drags move nothing.
    r.driver.Release();
    r.driver.Step();
    r.driver.Drag({540, 712}, {540, 1000}, 0.2);
    EXPECT_EQ(r.At("Cover1"), (Vec3{540, 712, 0}));
    // The reset goes back to the position from the set-up, and it works though the interaction has
    // ended and ignores drags.
    r.Get<ElementRevealDrag>("Cover1").ResetElement();
    EXPECT_EQ(r.At("Cover1"), (Vec3{540, 1000, 0}));
    EXPECT_EQ(r.Texts("error"), Lines{});
}

TEST(RevealInteractionTest, AnUncoveredGoalIsReachedAtTheFirstPhysicsStep) {
    RevealRig r({{{540, 1000}, false}});
    r.driver.Step();
    EXPECT_EQ(r.Goal(1).OverlappingCols(), -1);  // not polled before the start
    r.Reveal().StartInteraction();
    r.driver.Step();
    EXPECT_FALSE(r.Reveal().Interactable());
    EXPECT_TRUE(r.Emitting(1));
    EXPECT_EQ(r.e.PendingInvokeCount(), 1u);
}

TEST(RevealInteractionTest, TwoGoalsEndItOnlyWhenBothAreReached) {
    RevealRig r({{{300, 1000}, true}, {{780, 1000}, true}});
    r.Reveal().StartInteraction();
    r.driver.Drag({300, 1000}, {300, 500}, 0.2);
    r.driver.Step();
    EXPECT_EQ(r.Reveal().GoalsReached(), 1);
    EXPECT_FALSE(r.Goal(1).Interactable());
    EXPECT_TRUE(r.Reveal().Interactable());

    // Covering the first goal again changes nothing: it is not polled any more.
    r.driver.Drag({300, 500}, {300, 1000}, 0.2);
    r.driver.Step();
    EXPECT_EQ(r.Reveal().GoalsReached(), 1);
    EXPECT_FALSE(r.Emitting(2));

    // The cover leaves the goal after about 150 of these 400 px, so the physics steps during the
    // drag already find it free and no extra frame is needed.
    r.driver.Drag({780, 1000}, {780, 1400}, 0.2);
    EXPECT_EQ(r.Reveal().GoalsReached(), 2);
    EXPECT_FALSE(r.Reveal().Interactable());
    EXPECT_TRUE(r.Emitting(2));
}

TEST(RevealInteractionTest, WithoutGoalsOneOutsideEndEndsIt) {
    RevealRig r({});
    EXPECT_EQ(r.Reveal().MaxGoals(), 0);
    // With no goals the count starts at -1 rather than 0, so one end lifts it to 0, equal to
    // MaxGoals, and the interaction closes.
    EXPECT_EQ(r.Reveal().GoalsReached(), -1);
    r.Reveal().StartInteraction();
    r.Reveal().EndInteraction();
    EXPECT_EQ(r.Reveal().GoalsReached(), 0);
    EXPECT_FALSE(r.Reveal().Interactable());
    r.driver.RunFor(0.6);
    EXPECT_TRUE(r.Playing());
}

TEST(RevealInteractionTest, OnlyADragStepAboveTheThresholdStartsTheSoundOnce) {
    auto clip = std::make_shared<AudioClip>();
    clip->path = "audio/scrape.wav";
    clip->name = "scrape.wav";
    clip->length = 5;
    RevealRig r({{{540, 1000}, true}}, [clip](ElementRevealDrag& d) {
        d.enableDragAudio = true;
        d.dragSFX = clip;
    });
    auto& cover = r.Get<ElementRevealDrag>("Cover1");
    r.Reveal().StartInteraction();
    r.driver.Press({540, 1000});
    r.driver.Step();
    r.driver.Move({552, 1000});  // the drag begins here
    r.driver.Step();
    struct Move {
        float step;
        Lines logs;
        Lines audio;
    };
    // The drag delta is the squared distance of one move, not the way from the press: 4 * 4 = 16
    // stays under 25, 6 * 6 = 36 passes and starts the clip, 7 * 7 = 49 passes and is logged but
    // leaves the playing clip alone.
    const Move moves[] = {
        {4, {}, {}},  // 16: under the default threshold of 25
        {6, {"Drag Delta = 36", "Drag Mag Check = 25"}, {"play Cover1 scrape.wav"}},
        {7, {"Drag Delta = 49", "Drag Mag Check = 25"}, {}},  // already playing
    };
    float x = 552;
    for (const Move& m : moves) {
        SCOPED_TRACE(m.step);
        r.e.trace().ClearLines();
        x += m.step;
        r.driver.Move({x, 1000});
        r.driver.Step();
        EXPECT_FLOAT_EQ(cover.DragDelta(), m.step * m.step);
        EXPECT_EQ(r.Texts("log"), m.logs);
        EXPECT_EQ(r.Texts("audio"), m.audio);
    }
    EXPECT_TRUE(r.Get<AudioSource>("Cover1").isPlaying());
}

// "Slide": a 100 x 100 element "Slider" at (300, 500) to be slid onto the 100 x 100 goal
// "Target" at (800, 500) (with an "Effect").
struct SlideRig : Rig {
    // The hook runs last, when goal and slider exist and are wired, so it can change what the rig
    // has set or add objects around them.
    explicit SlideRig(std::function<void(Engine&, InteractionSlide&)> more = nullptr)
        : Rig([more](Engine& engine) {
              auto* slide = engine.CreateObject("Slide")->AddComponent<InteractionSlide>();
              auto* goal =
                  PhysicsElement<ElementSlideGoal>(engine, "Target", {800, 500}, {100, 100}, false);
              goal->endParticleEffect = Effect(engine, goal->gameObject());
              slide->goalElement = goal;
              slide->dragElement =
                  PhysicsElement<ElementSlideDrag>(engine, "Slider", {300, 500}, {100, 100}, true);
              if (more) more(engine, *slide);
          }) {}
    InteractionSlide& Slide() { return Get<InteractionSlide>("Slide"); }
    ElementSlideGoal& Target() { return Get<ElementSlideGoal>("Target"); }
    ElementSlideDrag& Slider() { return Get<ElementSlideDrag>("Slider"); }
};

TEST(SlideInteractionTest, SlidingOntoTheGoalEndsItAndResumesTheTimeline) {
    SlideRig r;
    EXPECT_EQ(r.Slide().GoalsReached(), 0);
    r.Slide().StartInteraction();
    EXPECT_FALSE(r.Playing());
    // The slider need not land exactly on the goal: two 100 px boxes overlap while their centres
    // are less than 100 px apart on both axes.
    r.driver.Drag({300, 500}, {800, 520}, 0.3);
    EXPECT_EQ(r.Target().OverlappingCols(), 1);
    EXPECT_EQ(r.Slide().GoalsReached(), 1);
    EXPECT_FALSE(r.Slide().Interactable());
    EXPECT_FALSE(r.Slider().Interactable());
    EXPECT_TRUE(r.Find("Target/Effect").GetComponent<ParticleSystem>()->isEmitting());
    r.driver.RunFor(0.5);
    EXPECT_TRUE(r.Playing());

    // An outside end after the end counts on but ends nothing more.
    r.Slide().EndInteraction();
    EXPECT_EQ(r.Slide().GoalsReached(), 2);
    EXPECT_EQ(r.e.PendingInvokeCount(), 0u);
}

TEST(SlideInteractionTest, ALockedAxisKeepsTheWorldCoordinateOfTheSetUp) {
    // Each free axis ends at the finger less 12, so 600 - 12 = 588 and 800 - 12 = 788; a locked
    // one stays at 300 or 500.
    struct Case {
        bool vertical, horizontal;
        Vec3 expected;
    };
    // The drag begins 12 px into the move, which the element keeps as its offset.
    const Case cases[] = {
        {true, true, {588, 788, 0}},
        {false, true, {588, 500, 0}},
        {true, false, {300, 788, 0}},
        {false, false, {300, 500, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.vertical << c.horizontal);
        SlideRig r;
        r.Slider().slideVertical = c.vertical;
        r.Slider().slideHorizontal = c.horizontal;
        r.Slide().StartInteraction();
        r.driver.Press({300, 500});
        r.driver.Step();
        r.driver.Move({312, 512});
        r.driver.Step();
        r.driver.Move({600, 800});
        r.driver.Step();
        EXPECT_EQ(r.At("Slider"), c.expected);
        // At best the slider is at x = 588, 212 px short of the goal's centre, so no case touches
        // the goal.
        EXPECT_EQ(r.Slide().GoalsReached(), 0);
    }
}

TEST(SlideInteractionTest, TheGoalCountsAsManyOverlapsAsItsBufferHolds) {
    // Two blockers lie on the goal, yet a buffer of 1 can report only one of them, and a count of
    // exactly one is what reaches the goal. Room for 2 or more shows both and no room shows none,
    // so neither ends the interaction.
    struct Case {
        int buffer;
        int counted;
        bool reached;
    };
    // A negative size reads as none; a huge one is held to the largest list a scene may ask for.
    const Case cases[] = {
        {1, 1, true}, {2, 2, false}, {10, 2, false}, {-1, 0, false}, {2000000000, 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buffer);
        // Two colliders lie on the goal from the start.
        SlideRig r([](Engine& e, InteractionSlide&) {
            // The slider stays 500 px away, so the blockers alone are counted.
            for (const char* name : {"Blocker1", "Blocker2"}) {
                GameObject* o = Place(e, name, {800, 500}, {60, 60});
                o->AddComponent<Rigidbody2D>();
                o->AddComponent<BoxCollider2D>();
            }
        });
        r.Target().maxExpectedColliders = c.buffer;
        // The buffer gets its size in the set-up, so the set-up has to run again for the new value
        // to count.
        r.Target().InitialSetup();
        r.Slide().StartInteraction();
        r.driver.Step();
        EXPECT_EQ(r.Target().OverlappingCols(), c.counted);
        EXPECT_EQ(r.Slide().GoalsReached(), c.reached ? 1 : 0);
        EXPECT_EQ(r.Slide().Interactable(), !c.reached);
    }
}

TEST(SlideInteractionTest, WithoutPausingTheTimelineIsNeverTouched) {
    SlideRig r([](Engine&, InteractionSlide& s) { s.pauseTimelineOnInteraction = false; });
    r.Slide().StartInteraction();
    EXPECT_TRUE(r.Playing());
    r.Slide().EndInteraction();
    EXPECT_FALSE(r.Slide().Interactable());
    // Nothing was paused, so the end plans no resume.
    EXPECT_EQ(r.e.PendingInvokeCount(), 0u);
    EXPECT_TRUE(r.Playing());
}

}  // namespace
