/*
 * Tests drag interactions at two levels: single elements that slide along limited tracks, and a
 * panel whose interaction completes when enough elements rest on its goals. The panel's pre-end
 * report activates the interaction, its goals and its elements. A goal notices overlapping
 * elements in a fixed step, turns itself off and plays its effect, and is counted one second
 * later; the last count makes the interaction tell the panel, which shows up as a "Panel End"
 * trigger. Pauses, rewinds and late reports are tried at different points along that path.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InteractionScenes.h"
#include "page_player/DragInteraction.h"

using namespace InteractionTest;

namespace {

// A drag element on its own, interactable, created at (100, 200).
struct TrackCase {
    const char* name;
    // Signed track lengths from the creation position: positive is right or up, negative left or
    // down, and 0 locks that axis.
    float maxDragX, maxDragY;
    std::vector<std::pair<Vec2, Vec2>> drags;  // pointer from, pointer to
    Vec2 expected;
};

TEST(DragDragElement, MovesAlongItsTracksFromTheCreationPosition) {
    const DragDragElement defaults;
    EXPECT_EQ(defaults.maxDragX, 0);
    EXPECT_EQ(defaults.maxDragY, -5);
    EXPECT_EQ(DragGoalElement().maxExpectedColliders, 1);

    // Two cases worked out. Measured from creation: the first drag ends at x 180, the second asks
    // for 260, and the track ends at 100 + 120 = 220. Measured from the drag start, 260 would have
    // been allowed. Grip: the finger goes from (110, 190) to (160, 240), a move of 50 on both
    // axes, so the element ends at (150, 250) and is not centred under the finger.
    const TrackCase cases[] = {
        {"no horizontal track, 5 down: down-right ends 5 below",
         0,
         -5,
         {{{100, 200}, {140, 170}}},
         {100, 195}},
        {"down track: up stays at the origin", 0, -5, {{{100, 200}, {100, 260}}}, {100, 200}},
        {"right track stops at its end", 120, 0, {{{100, 200}, {600, 200}}}, {220, 200}},
        {"right track: left of the origin stays at its x",
         120,
         0,
         {{{100, 200}, {20, 200}}},
         {100, 200}},
        {"left track", -50, 0, {{{100, 200}, {0, 260}}}, {50, 200}},
        {"the track is measured from creation, not from the drag start",
         120,
         0,
         {{{100, 200}, {180, 200}}, {{180, 200}, {260, 200}}},
         {220, 200}},
        {"the finger keeps its grip on the element",
         300,
         300,
         {{{110, 190}, {160, 240}}},
         {150, 250}},
    };
    for (const TrackCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new rig for each case, because the track hangs on where the element was created.
        Rig rig;
        DragDragElement* element = nullptr;
        rig.Show("Page", [&](Engine& e) {
            element = AddDragElement<DragDragElement>(e, nullptr, "Lever", {100, 200});
            element->maxDragX = c.maxDragX;
            element->maxDragY = c.maxDragY;
        });
        // No interaction owns this element, so the test has to switch it on itself; an element
        // that is off ignores drags.
        element->SetInteractibility(true);
        for (const auto& [from, to] : c.drags) {
            element->OnBeginDrag(Pointer(from));
            element->OnDrag(Pointer(to));
            element->OnEndDrag(Pointer(to));
        }
        EXPECT_EQ(element->gameObject().WorldPosition(), Vec3(c.expected.x, c.expected.y, 0));
    }
}

// "Panel" runs a drag interaction "Drag" with the goals and elements a test adds.
struct DragPage : ::testing::Test {
    Rig rig;
    ComicPanelInteractable* panel = nullptr;
    DragInteraction* interaction = nullptr;

    // `interaction` is set before `fill` runs, because Goal and Element add to its lists. They
    // must be called from inside `fill`, so that the start callbacks in the step below find the
    // lists complete.
    void Build(const std::function<void(Engine&, GameObject*)>& fill) {
        rig.Show("Page", [&](Engine& e) {
            GameObject* panelGO = AddPanel(e);
            panel = panelGO->GetComponent<ComicPanelInteractable>();
            interaction = AddInteraction<DragInteraction>(e, panelGO, "Drag");
            fill(e, &interaction->gameObject());
        });
        rig.driver.Step();  // start callbacks
    }
    // `expected` is the number of elements that must lie on the goal together. With `effect` false
    // the goal gets no particle effect, and SatisfiedAt, which reads that effect's clock, must not
    // be used on it.
    DragGoalElement* Goal(Engine& e, GameObject* parent, const std::string& name, Vec2 at,
                          int expected, bool effect = true) {
        auto* goal = AddGoal<DragGoalElement>(e, parent, name, at, {100, 100}, effect);
        goal->maxExpectedColliders = expected;
        interaction->goalElements.push_back(goal);
        return goal;
    }
    DragDragElement* Element(Engine& e, GameObject* parent, const std::string& name, Vec2 at,
                             float maxX, float maxY) {
        auto* element = AddDragElement<DragDragElement>(e, parent, name, at);
        element->maxDragX = maxX;
        element->maxDragY = maxY;
        interaction->dragElements.push_back(element);
        return element;
    }
    // A drag that takes the element from where it stands to `to` at once.
    static void Place(DragElementBase& element, Vec2 to) {
        // The press is at the element's own centre, so there is no grip offset and `to` is where
        // the centre goes, unless a track stops it earlier. The handlers are called directly: no
        // frame passes, and an inactive element does not move.
        const Vec2 from = element.gameObject().WorldPosition().xy();
        element.OnBeginDrag(Pointer(from));
        element.OnDrag(Pointer(to));
        element.OnEndDrag(Pointer(to));
    }
    // When the goal was satisfied: its effect has played since then.
    double SatisfiedAt(const DragGoalElement& goal) const {
        // If the clock reads 2.5 and the effect has played for 0.25 s, the goal was satisfied at
        // 2.25. This holds as long as the effect is still running.
        return rig.e.time() - goal.endParticleEffect->time();
    }
    // Counts over the whole trace, so a panel that is played and completed twice gives 2.
    size_t PanelEnds() { return rig.Count("anim", "Panel End"); }
};

TEST_F(DragPage, ElementsFollowRealDragsOnlyWhileTheInteractionIsActive) {
    DragDragElement* drawer = nullptr;
    Build([&](Engine& e, GameObject* root) {
        // Far from the drawer's track, so the interaction cannot complete and switch the drawer
        // off halfway through the test.
        Goal(e, root, "Goal", {900, 1500}, 1);
        drawer = Element(e, root, "Drawer", {300, 300}, 200, 0);
    });
    auto x = [&] { return drawer->gameObject().WorldPosition().x; };

    // The same drag is made before and after the start, so activation is the one thing that
    // differs.
    rig.driver.Drag({300, 300}, {450, 300}, 0.5);
    EXPECT_EQ(x(), 300) << "before the interaction starts";

    panel->OnPreEnd();  // starts the panel's first interaction
    ASSERT_TRUE(interaction->Interactable());
    ASSERT_TRUE(drawer->Interactable());
    rig.driver.Drag({300, 300}, {450, 300}, 0.5);
    // It follows the finger from the moment the drag began (10 px after the press).
    EXPECT_NEAR(x(), 440, 6);
    EXPECT_EQ(drawer->gameObject().WorldPosition().y, 300);

    panel->PausePanel();
    const float paused = x();
    rig.driver.Drag({paused, 300}, {paused - 100, 300}, 0.5);
    EXPECT_EQ(x(), paused) << "while the page is paused";

    panel->ResumePanel();
    rig.driver.Drag({paused, 300}, {paused - 100, 300}, 0.5);
    // The way back loses the first pixels of the drag as well, so the check asks for more than
    // half of the 100 px and not for an exact position.
    EXPECT_LT(x(), paused - 50);
}

TEST_F(DragPage, AGoalNeedsTheExpectedNumberOfElementsAndCountsOneSecondLater) {
    DragGoalElement* goal = nullptr;
    DragDragElement* second = nullptr;
    Build([&](Engine& e, GameObject* root) {
        goal = Goal(e, root, "Goal", {200, 500}, 2);
        // A track of 0 by 0 pins this element to the goal, so the overlap count starts at 1.
        Element(e, root, "First", {200, 500}, 0, 0);  // already on the goal
        second = Element(e, root, "Second", {600, 500}, -500, 0);
    });
    panel->OnPreEnd();
    rig.driver.RunFor(0.5);
    EXPECT_EQ(goal->OverlappingCols(), 1);
    EXPECT_TRUE(goal->Interactable()) << "one element of two is not enough";
    EXPECT_FALSE(goal->endParticleEffect->isPlaying());

    // The goal covers x 150 to 250, and x 210 lies on the second element's track, which runs from
    // 600 down to 100.
    Place(*second, {210, 500});
    rig.RunUntil([&] { return !goal->Interactable(); }, 0.05);  // the next fixed step
    EXPECT_TRUE(goal->endParticleEffect->isPlaying());
    const double satisfied = SatisfiedAt(*goal);
    EXPECT_EQ(interaction->GoalsReached(), 0);

    const double counted = rig.RunUntil([&] { return interaction->GoalsReached() == 1; });
    // The count comes in the first frame at or after one second, so it can be late by up to one
    // frame of 1/60 s.
    EXPECT_NEAR(counted - satisfied, 1.0, 1.0 / 60 + 1e-6);
    EXPECT_EQ(PanelEnds(), 1u) << "its only goal: the interaction tells the panel";
    EXPECT_FALSE(interaction->Interactable());
}

TEST_F(DragPage, TwoGoalsTellThePanelOnlyAfterTheSecondGoalsReport) {
    DragGoalElement *left = nullptr, *right = nullptr;
    DragDragElement *a = nullptr, *b = nullptr;
    Build([&](Engine& e, GameObject* root) {
        left = Goal(e, root, "Left", {200, 500}, 1);
        right = Goal(e, root, "Right", {800, 500}, 1, /*effect=*/false);
        a = Element(e, root, "A", {200, 900}, 0, -400);
        b = Element(e, root, "B", {800, 900}, 0, -400);
    });
    EXPECT_EQ(interaction->MaxGoals(), 2);
    panel->OnPreEnd();

    // The track leads from y 900 down by 400, so it ends exactly on the goal at y 500.
    Place(*a, {200, 500});
    rig.RunUntil([&] { return interaction->GoalsReached() == 1; });
    EXPECT_EQ(PanelEnds(), 0u);
    EXPECT_TRUE(interaction->Interactable());
    EXPECT_TRUE(right->Interactable());

    // A pause and resume give back what the pause took: the goal already reached, its
    // element still on it, stays done and does not count again.
    panel->PausePanel();
    EXPECT_FALSE(right->Interactable());
    panel->ResumePanel();
    EXPECT_FALSE(left->Interactable());
    EXPECT_TRUE(right->Interactable());
    // Longer than the one-second delay, so a second count of the left goal would have shown up by
    // now.
    rig.driver.RunFor(1.5);
    EXPECT_EQ(interaction->GoalsReached(), 1);
    EXPECT_EQ(PanelEnds(), 0u);

    Place(*b, {800, 100});  // the track ends 400 below: on the goal
    // A goal without an effect is still satisfied, in the next fixed step.
    const double satisfied = rig.RunUntil([&] { return !right->Interactable(); }, 0.05);
    // This goal has no effect clock to read, so the moment it stopped being interactable is used
    // as the start of the second.
    const double told = rig.RunUntil([&] { return PanelEnds() == 1; });
    EXPECT_NEAR(told - satisfied, 1.0, 1.0 / 60 + 1e-6);
    EXPECT_EQ(interaction->GoalsReached(), 2);
    EXPECT_FALSE(left->Interactable());
    EXPECT_FALSE(a->Interactable());

    // A stray report after completion changes nothing.
    interaction->EndInteraction();
    rig.driver.Step();
    EXPECT_EQ(PanelEnds(), 1u);
}

TEST_F(DragPage, ARewindOntoThePanelPutsEverythingBack) {
    DragGoalElement* goal = nullptr;
    DragDragElement* lever = nullptr;
    Build([&](Engine& e, GameObject* root) {
        goal = Goal(e, root, "Goal", {500, 300}, 1);
        lever = Element(e, root, "Lever", {500, 700}, 0, -400);
    });
    panel->OnPreEnd();
    Place(*lever, {500, 300});
    // Waits for full completion, so the rewind has to undo a goal that was counted as well as a
    // lever that was moved.
    rig.RunUntil([&] { return PanelEnds() == 1; });

    panel->GoToWait();  // a rewind or a jump back onto the panel
    EXPECT_EQ(lever->gameObject().WorldPosition(), Vec3(500, 700, 0));
    EXPECT_EQ(interaction->GoalsReached(), 0);
    EXPECT_FALSE(interaction->Interactable());
    EXPECT_FALSE(lever->Interactable());
    EXPECT_FALSE(goal->Interactable());

    // Played again from the pre-end point, it completes again.
    panel->OnPreEnd();
    EXPECT_TRUE(goal->Interactable());
    Place(*lever, {500, 300});
    // The count runs on from the first pass, so 2 means the panel was told once more.
    rig.RunUntil([&] { return PanelEnds() == 2; });
    EXPECT_TRUE(rig.Lines("error").empty());
}

}  // namespace
