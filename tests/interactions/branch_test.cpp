#include <gtest/gtest.h>

#include "InteractionScenes.h"
#include "interactions/InteractionBranch.h"
#include "interactions/InteractionBranchElement.h"

using namespace InteractionTest;
using VEL::Interactables::InteractionBranch;
using VEL::Interactables::InteractionBranchElement;

namespace {

const Vec2 kChoiceOne{300, 500};
const Vec2 kChoiceTwo{780, 500};

// "Choice1" and "Choice2" (buttons whose clicks call TapAction with `tapNumbers`) and
// "Branch", jumping to 40 s (branch 1) or 70 s (branch 2).
void BuildBranch(Engine& e, bool pauseTimeline, std::pair<int, int> tapNumbers = {1, 2}) {
    auto choice = [&e](const char* name, Vec2 at, int number) {
        GameObject* o = Place(e, name, at, {200, 100});
        o->AddComponent<Image>();
        auto* button = o->AddComponent<Button>();
        auto* element = o->AddComponent<InteractionBranchElement>();
        const Ref<InteractionBranchElement> self(element);
        button->onClick.AddListener([self, number] { self->TapAction(number); });
        return element;
    };
    auto* branch = e.CreateObject("Branch")->AddComponent<InteractionBranch>();
    branch->branchOneElement = choice("Choice1", kChoiceOne, tapNumbers.first);
    branch->branchTwoElement = choice("Choice2", kChoiceTwo, tapNumbers.second);
    branch->pauseTimeline = pauseTimeline;
    branch->branchOneJumpTime = 40;
    branch->branchTwoJumpTime = 70;
}

struct BranchRig : Rig {
    explicit BranchRig(bool pauseTimeline, bool withPanel = true,
                       std::pair<int, int> tapNumbers = {1, 2})
        : Rig([=](Engine& engine) { BuildBranch(engine, pauseTimeline, tapNumbers); }, withPanel) {}
    InteractionBranch& Branch() { return Get<InteractionBranch>("Branch"); }
    bool Tappable(const char* path) { return Get<Button>(path).interactable; }
};

TEST(BranchTest, ATapOnAChoiceJumpsToItsBranchAndGivesTheControlsBack) {
    struct Case {
        int tapped;  // 1 or 2: which choice; 3: a choice wired with a bad number
        bool pauseTimeline;
        bool withPanel;
        double expectedTime;  // < 0: no jump
        Lines logs;
    };
    const Lines kBranchOne = {"TapAction -> Branch selected",
                              "Select branch called",
                              "OnEnd called",
                              "Selected Branch 1",
                              "End interaction called",
                              "TapAction -> End interaction called"};
    const Lines kOther = {"TapAction -> Branch selected", "Select branch called", "OnEnd called",
                          "End interaction called", "TapAction -> End interaction called"};
    const Case cases[] = {
        {1, true, true, 40, kBranchOne},  // forced jump (the default for branch 1)
        {2, true, true, 70, kOther},      // ordinary jump (the default for branch 2)
        {2, false, false, 70, kOther},    // timeline left running, no control panel
        {3, true, true, -1, kOther},      // no such branch: ends without a jump
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "choice " << c.tapped << " pause " << c.pauseTimeline);
        BranchRig r(c.pauseTimeline, c.withPanel, {1, c.tapped == 3 ? 3 : 2});
        const Vec2 choice = c.tapped == 1 ? kChoiceOne : kChoiceTwo;

        // Idle: the choices are inert.
        EXPECT_FALSE(r.Tappable("Choice1"));
        r.driver.Tap(choice);
        EXPECT_EQ(r.Lines("log"), Lines{});

        r.Branch().StartInteraction();
        EXPECT_TRUE(r.Branch().IsInteractable());
        EXPECT_TRUE(r.Tappable("Choice1"));
        EXPECT_TRUE(r.Tappable("Choice2"));
        if (c.withPanel) {
            EXPECT_FALSE(r.ControlsEnabled());
        }
        EXPECT_EQ(r.Playing(), !c.pauseTimeline);
        const double before = r.Now();
        r.driver.RunFor(1);
        EXPECT_NEAR(r.Now(), c.pauseTimeline ? before : before + 1, 1e-6);
        EXPECT_TRUE(r.Tappable("Choice1"));  // still open

        const double atTap = r.Now();
        r.driver.Tap(choice);
        EXPECT_EQ(r.Lines("log"), c.logs);
        EXPECT_FALSE(r.Branch().IsInteractable());
        EXPECT_EQ(r.Branch().SelectedBranch(), c.tapped);
        EXPECT_FALSE(r.Tappable("Choice1"));
        EXPECT_FALSE(r.Tappable("Choice2"));
        if (c.withPanel) {
            EXPECT_TRUE(r.ControlsEnabled());
        }
        EXPECT_TRUE(r.Playing());
        // The tap lands in the second of its two frames; the timeline plays on after it.
        const double target = c.expectedTime >= 0 ? c.expectedTime : atTap;
        EXPECT_NEAR(r.Now(), target, 2.5 / r.driver.fps());
        // A choice wired with a bad number says so, once.
        const Lines errors = r.Lines("error");
        if (c.tapped == 3) {
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_NE(errors[0].find("SelectBranch(3) is outside the branches 1 to 2"),
                      std::string::npos)
                << errors[0];
        } else {
            EXPECT_EQ(errors, Lines{});
        }
    }
}

TEST(BranchTest, AnOrdinaryBranchRightAfterAForcedJumpOnlyClearsTheSuppression) {
    BranchRig r(true);
    ChapterDirector::reference->JumpToTimeForced(20);
    r.Branch().StartInteraction();
    r.driver.Tap(kChoiceTwo);
    EXPECT_LT(r.Now(), 21.0);  // swallowed: not at 70
    EXPECT_TRUE(r.Playing());
    ChapterDirector::reference->JumpToTime(80);
    EXPECT_DOUBLE_EQ(r.Now(), 80.0);

    // A second start opens the choice again and the next tap overwrites the branch.
    r.Branch().StartInteraction();
    EXPECT_TRUE(r.Tappable("Choice2"));
    r.driver.Tap(kChoiceOne);
    EXPECT_EQ(r.Branch().SelectedBranch(), 1);
    EXPECT_NEAR(r.Now(), 40, 2.5 / r.driver.fps());
}

}  // namespace
