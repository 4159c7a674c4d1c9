/*
 * Tests the reveal interaction, which works the other way round from a drag goal: the goal is
 * satisfied when no leaf overlaps it any longer. The fixture lays three freely movable leaves over
 * one hidden goal, and the panel's pre-end report activates them. Fixed steps update the overlap
 * count; at zero the goal turns off and plays its effect, and a second later the interaction
 * counts it and tells the panel.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InteractionScenes.h"
#include "page_player/RevealInteraction.h"

using namespace InteractionTest;

namespace {

// "Panel" runs a reveal interaction "Reveal": a goal "Hidden" at (500, 500), 100 x 100,
// under three leaves.
struct RevealPage : ::testing::Test {
    Rig rig;
    ComicPanelInteractable* panel = nullptr;
    RevealInteraction* interaction = nullptr;
    RevealGoalElement* goal = nullptr;
    std::vector<RevealDragElement*> leaves;

    void SetUp() override {
        rig.Show("Page", [&](Engine& e) {
            GameObject* panelGO = AddPanel(e);
            panel = panelGO->GetComponent<ComicPanelInteractable>();
            interaction = AddInteraction<RevealInteraction>(e, panelGO, "Reveal");
            GameObject* root = &interaction->gameObject();
            goal = AddGoal<RevealGoalElement>(e, root, "Hidden", {500, 500}, {100, 100});
            interaction->goalElements.push_back(goal);
            for (int i = 0; i < 3; ++i) {
                // The centres are at x 470, 500 and 530, inside the goal's 450 to 550, so all
                // three leaves cover it at the start.
                auto* leaf = AddDragElement<RevealDragElement>(e, root, "Leaf" + std::to_string(i),
                                                               {470.0f + 30 * i, 500});
                interaction->dragElements.push_back(leaf);
                leaves.push_back(leaf);
            }
        });
        rig.driver.Step();
    }
    // Leaves the drag open, without an end call: the position follows from the drag call alone.
    static void Place(DragElementBase& element, Vec2 to) {
        const Vec2 from = element.gameObject().WorldPosition().xy();
        element.OnBeginDrag(Pointer(from));
        element.OnDrag(Pointer(to));
    }
    size_t PanelEnds() { return rig.Count("anim", "Panel End"); }
};

TEST_F(RevealPage, DefaultsAndFreeMovement) {
    EXPECT_EQ(goal->maxExpectedColliders, 8);

    RevealDragElement& leaf = *leaves[0];
    leaf.OnBeginDrag(Pointer({480, 490}));
    leaf.OnDrag(Pointer({900, 100}));
    EXPECT_EQ(leaf.gameObject().WorldPosition(), Vec3(470, 500, 0)) << "inactive: ignored";

    panel->OnPreEnd();
    leaf.OnBeginDrag(Pointer({480, 490}));  // 10 px right of and below its centre
    // The leaf's centre is (470, 500), so the finger holds it 10 right of and 10 below that point.
    // The finger goes to (900, 100), which puts the centre at (890, 110); there is no track to
    // stop it.
    leaf.OnDrag(Pointer({900, 100}));
    EXPECT_EQ(leaf.gameObject().WorldPosition(), Vec3(890, 110, 0));
}

TEST_F(RevealPage, SatisfiedOnceTheLastLeafIsOff) {
    panel->OnPreEnd();
    rig.driver.RunFor(0.1);
    EXPECT_EQ(goal->OverlappingCols(), 3);

    Place(*leaves[0], {100, 100});
    Place(*leaves[1], {900, 900});
    // Overlaps are updated in fixed steps, not when a leaf moves, so time has to pass before the
    // count can be read.
    rig.driver.RunFor(0.2);
    EXPECT_TRUE(goal->Interactable());
    EXPECT_EQ(goal->OverlappingCols(), 1);

    // The last leaf still touches the goal's edge: nothing happens.
    Place(*leaves[2], {575, 500});
    rig.driver.RunFor(0.2);
    EXPECT_TRUE(goal->Interactable());
    EXPECT_FALSE(goal->endParticleEffect->isPlaying());

    // Off it, through a real drag: satisfied in the next fixed step.
    rig.driver.Drag({575, 500}, {800, 500}, 0.25);
    EXPECT_FALSE(goal->Interactable());
    EXPECT_EQ(goal->OverlappingCols(), 0);
    EXPECT_TRUE(goal->endParticleEffect->isPlaying());
    // The drag above takes many frames, so the moment is worked back from the effect's own clock.
    const double satisfied = rig.e.time() - goal->endParticleEffect->time();

    const double told = rig.RunUntil([&] { return PanelEnds() == 1; });
    EXPECT_NEAR(told - satisfied, 1.0, 1.0 / 60 + 1e-6);
    EXPECT_EQ(interaction->GoalsReached(), 1);
    EXPECT_TRUE(rig.Lines("error").empty());
}

TEST_F(RevealPage, APendingCountSurvivesARewindAndStillCounts) {
    panel->OnPreEnd();
    // The leaves land at x 100, 200 and 300, all at y 1500, far below or above nothing of the
    // goal's height range of 450 to 550.
    for (int i = 0; i < 3; ++i) Place(*leaves[i], {100.0f + 100 * i, 1500});
    rig.RunUntil([&] { return !goal->Interactable(); });

    panel->GoToWait();  // within the second before the count
    EXPECT_EQ(interaction->GoalsReached(), 0);
    EXPECT_EQ(leaves[1]->gameObject().WorldPosition(), Vec3(500, 500, 0));
    // The goal was satisfied before the rewind, so 1.1 s from here covers the rest of its
    // one-second delay. The rewind puts the leaves back and the count at 0, but the count already
    // under way still arrives.
    rig.driver.RunFor(1.1);
    EXPECT_EQ(interaction->GoalsReached(), 1);
    EXPECT_EQ(PanelEnds(), 1u) << "the late count completes the one-goal interaction";
}

}  // namespace
