#include <gtest/gtest.h>

#include <memory>

#include "InteractionScenes.h"
#include "interactions/InteractionReveal.h"
#include "interactions/InteractionRevealElementDrag.h"
#include "interactions/InteractionRevealElementGoal.h"
#include "platform/media/AudioSource.h"
#include "platform/media/Resources.h"

using namespace InteractionTest;
using VEL::Interactables::InteractionReveal;
using VEL::Interactables::InteractionRevealElementDrag;
using VEL::Interactables::InteractionRevealElementGoal;

namespace {

using Drag = InteractionRevealElementDrag;
using Goal = InteractionRevealElementGoal;

struct Spot {
    Vec2 at;
    bool covered;
};

// "Reveal" over goals "Goal1", "Goal2", ... (100 x 100, each with an "Effect") at the given
// spots, each covered spot under a 200 x 200 drag element "Cover1", "Cover2", ...
void BuildReveal(Engine& e, const std::vector<Spot>& spots, bool pause,
                 std::function<void(Drag&)> setupDrag = nullptr) {
    auto* reveal = e.CreateObject("Reveal")->AddComponent<InteractionReveal>();
    reveal->pauseTimelineOnInteraction = pause;
    for (size_t i = 0; i < spots.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        auto* goal = Element<Goal>(e, "Goal" + n, spots[i].at, {100, 100}, false);
        goal->endParticleEffect = Effect(e, goal->gameObject());
        reveal->goalElements.push_back(goal);
    }
    for (size_t i = 0; i < spots.size(); ++i) {
        if (!spots[i].covered) continue;
        auto* drag =
            Element<Drag>(e, "Cover" + std::to_string(i + 1), spots[i].at, {200, 200}, true);
        if (setupDrag) setupDrag(*drag);
        reveal->dragElements.push_back(drag);
    }
}

struct RevealRig : Rig {
    explicit RevealRig(std::vector<Spot> spots, bool pause = true,
                       std::function<void(Drag&)> setupDrag = nullptr)
        : Rig([=](Engine& engine) { BuildReveal(engine, spots, pause, setupDrag); }) {}
    InteractionReveal& Reveal() { return Get<InteractionReveal>("Reveal"); }
    bool Emitting(const std::string& goal) {
        return Find(goal + "/Effect").GetComponent<ParticleSystem>()->isEmitting();
    }
    // A drag as the driver makes it, noting the time of the frame in which the interaction
    // ended (-1 if it did not).
    double DragNotingTheEnd(Vec2 from, Vec2 to, int frames) {
        double ended = -1;
        auto step = [&] {
            const bool wasRunning = Reveal().Interactable();
            driver.Step();
            if (wasRunning && !Reveal().Interactable()) ended = e.time();
        };
        driver.Press(from);
        step();
        for (int i = 1; i <= frames; ++i) {
            driver.Move(from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames)));
            step();
        }
        driver.Release();
        step();
        return ended;
    }
};

TEST(RevealTest, DraggingBothCoversOffEndsTheInteractionAndResumesHalfASecondLater) {
    RevealRig r({{{300, 1000}, true}, {{780, 1000}, true}});
    EXPECT_EQ(r.Reveal().MaxGoals(), 2);
    EXPECT_EQ(r.Reveal().GoalsReached(), 0);

    // Before the start a drag moves nothing.
    r.driver.Drag({300, 1000}, {300, 600}, 0.2);
    EXPECT_EQ(r.At("Cover1"), (Vec2{300, 1000}));

    r.Reveal().StartInteraction();
    EXPECT_FALSE(r.ControlsEnabled());
    EXPECT_FALSE(r.Playing());
    r.driver.RunFor(0.5);
    EXPECT_EQ(r.Reveal().GoalsReached(), 0);  // both still covered

    // The cover keeps its offset from the finger as it was when the drag began (one step of
    // 400/12 px into the drag).
    r.driver.Drag({300, 1000}, {300, 600}, 0.2);
    EXPECT_NEAR(r.At("Cover1").y, 1000 + (600 - (1000 - 400.0 / 12)), 1e-3);
    EXPECT_EQ(r.At("Cover1").x, 300);
    r.driver.Steps(2);
    EXPECT_EQ(r.Reveal().GoalsReached(), 1);
    EXPECT_TRUE(r.Emitting("Goal1"));
    EXPECT_FALSE(r.Emitting("Goal2"));
    EXPECT_TRUE(r.Reveal().Interactable());
    EXPECT_FALSE(r.ControlsEnabled());
    EXPECT_FALSE(r.Playing());

    const double ended = r.DragNotingTheEnd({780, 1000}, {1000, 1000}, 12);
    ASSERT_GT(ended, 0);
    EXPECT_TRUE(r.Emitting("Goal2"));
    EXPECT_TRUE(r.ControlsEnabled());
    const double paused = r.Now();
    r.driver.RunUntil(ended + 0.45);
    EXPECT_FALSE(r.Playing());
    r.driver.RunUntil(ended + 0.5);
    EXPECT_TRUE(r.Playing());
    r.driver.Step();
    EXPECT_GT(r.Now(), paused);

    // After the end a drag moves nothing.
    const Vec2 left = r.At("Cover2");
    r.driver.Drag(left, left + Vec2{0, -300}, 0.2);
    EXPECT_EQ(r.At("Cover2"), left);
    EXPECT_EQ(r.Lines("error"), Lines{});
}

TEST(RevealTest, AnUncoveredGoalIsRevealedAtTheFirstPhysicsStep) {
    for (bool pause : {true, false}) {
        SCOPED_TRACE(pause ? "pausing" : "not pausing");
        RevealRig r({{{540, 1000}, false}}, pause);
        r.e.SetFixedDeltaTime(1.0f / 60);  // one physics step a frame
        r.driver.Step();
        r.Reveal().StartInteraction();
        EXPECT_EQ(r.Playing(), !pause);
        r.driver.Step();
        EXPECT_FALSE(r.Reveal().Interactable());
        EXPECT_TRUE(r.Emitting("Goal1"));
        EXPECT_TRUE(r.ControlsEnabled());
        // Not pausing: the timeline was never paused, and no resume is scheduled either.
        EXPECT_EQ(r.e.PendingInvokeCount(), pause ? 1u : 0u);
        r.driver.RunFor(0.6);
        EXPECT_TRUE(r.Playing());
    }
}

TEST(RevealTest, OnlyADragStepLongerThanTheThresholdPlaysTheSoundAndLogs) {
    auto clip = std::make_shared<AudioClip>();
    clip->path = "audio/scrape.wav";
    clip->name = "scrape.wav";
    clip->length = 2;
    struct Case {
        float step;
        Lines logs;
    };
    const Case cases[] = {
        {5, {}},  // 25: not above the default threshold
        {6, {"Drag Delta = 36", "Drag Mag Check = 25"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        RevealRig r({{{300, 1000}, true}}, true, [clip](Drag& d) {
            d.enableDragAudio = true;
            d.dragSFX = clip;
        });
        Drag& drag = r.Get<Drag>("Cover1");
        PointerEventData data;
        data.position = {300, 1000};
        r.Reveal().StartInteraction();
        drag.OnBeginDrag(data);
        data.position.x += c.step;
        drag.OnDrag(data);
        EXPECT_FLOAT_EQ(drag.DragDelta(), c.step * c.step);
        EXPECT_EQ(r.Lines("log"), c.logs);
        const bool sounds = !c.logs.empty();
        EXPECT_EQ(r.Lines("audio"), sounds ? Lines{"play Cover1 scrape.wav"} : Lines{});
        // The sound is started once and never stopped by the element.
        data.position.x += c.step;
        drag.OnDrag(data);
        EXPECT_EQ(r.Lines("audio").size(), sounds ? 1u : 0u);
        EXPECT_EQ(r.Get<AudioSource>("Cover1").isPlaying(), sounds);
    }
}

}  // namespace
