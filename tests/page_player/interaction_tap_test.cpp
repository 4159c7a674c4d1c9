/*
 * Plays simulated taps on a page with one interactable panel and follows each tap through the
 * button's click to the element, the interaction's goal count and the panel's end. The fixture
 * builds the page afresh for each test and keeps plain pointers into its scene, which own nothing.
 * Buttons stay off until the panel's OnPreEnd, so a test calls it before it expects a tap to work.
 * Timing checks allow for frames of 1/60 s, because a goal is counted a second after the tap that
 * earned it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InteractionScenes.h"
#include "page_player/UITapElement.h"
#include "page_player/UITapInteraction.h"

using namespace InteractionTest;

namespace {

// "Panel" runs a tap interaction "Tap" with three buttons "Knock0..2" at (200 + 300 i, 800);
// the first two have particle effects, the last has none. Each button's click runs its
// element's TapAction, as scene data binds it.
struct TapPage : ::testing::Test {
    Rig rig;
    ComicPanelInteractable* panel = nullptr;
    UITapInteraction* interaction = nullptr;
    std::vector<UITapElement*> elements;

    void SetUp() override {
        rig.Show("Page", [&](Engine& e) {
            GameObject* panelGO = AddPanel(e);
            panel = panelGO->GetComponent<ComicPanelInteractable>();
            interaction = AddInteraction<UITapInteraction>(e, panelGO, "Tap");
            for (int i = 0; i < 3; ++i) {
                GameObject* o = Box(e, "Knock" + std::to_string(i), &interaction->gameObject(),
                                    {200.0f + 300 * i, 800}, {100, 100});
                o->AddComponent<Image>();
                auto* button = o->AddComponent<Button>();
                auto* element = o->AddComponent<UITapElement>();
                if (i < 2)
                    element->endParticleEffect =
                        e.CreateObject("Effect", o)->AddComponent<ParticleSystem>();
                // The listener keeps its own copy of the reference, since element is a loop local
                // and is gone when the click comes.
                const Ref<UITapElement> ref(element);
                button->onClick.AddListener([ref] { ref->TapAction(); });
                interaction->tapElements.push_back(element);
                elements.push_back(element);
            }
        });
        rig.driver.Step();
    }
    // Repeats the position given to Box in SetUp, so the two formulas must change together: i = 2
    // gives x = 800.
    void TapOn(int i) { rig.driver.Tap({200.0f + 300 * i, 800}); }
    Button& ButtonOf(int i) { return *elements[i]->GetComponent<Button>(); }
    size_t PanelEnds() { return rig.Count("anim", "Panel End"); }
};

TEST_F(TapPage, EachTapTurnsItsButtonOffAndCountsASecondLater) {
    EXPECT_EQ(interaction->MaxGoals(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(ButtonOf(i).interactable);
    TapOn(0);
    EXPECT_FALSE(elements[0]->endParticleEffect->isPlaying()) << "not tappable before the start";

    panel->OnPreEnd();
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(ButtonOf(i).interactable);

    TapOn(0);
    EXPECT_FALSE(ButtonOf(0).interactable) << "off at once";
    EXPECT_FALSE(elements[0]->Interactable());
    EXPECT_TRUE(elements[0]->endParticleEffect->isPlaying());
    EXPECT_TRUE(ButtonOf(1).interactable);
    // Subtracting the effect's own play time from the current time gives the moment it began, even
    // if Tap ran further frames after the press.
    const double tapped = rig.e.time() - elements[0]->endParticleEffect->time();
    EXPECT_EQ(interaction->GoalsReached(), 0);
    const double counted = rig.RunUntil([&] { return interaction->GoalsReached() == 1; });
    EXPECT_NEAR(counted - tapped, 1.0, 1.0 / 60 + 1e-6);

    TapOn(0);  // off: a second tap on the same element does nothing
    TapOn(1);
    // The half second keeps the second and third goals apart, so the check at a count of 2 can
    // show that the panel has not ended early.
    rig.driver.RunFor(0.5);
    TapOn(2);  // no effect: it still turns off and counts
    EXPECT_FALSE(ButtonOf(2).interactable);
    EXPECT_FALSE(elements[2]->Interactable());
    const double last = rig.e.time();
    rig.RunUntil([&] { return interaction->GoalsReached() == 2; });
    EXPECT_EQ(PanelEnds(), 0u);

    const double told = rig.RunUntil([&] { return PanelEnds() == 1; });
    EXPECT_NEAR(told - last, 1.0, 2.0 / 60 + 1e-6);  // the click lands a frame after the press
    EXPECT_EQ(interaction->GoalsReached(), 3);
    EXPECT_FALSE(interaction->Interactable());
    EXPECT_TRUE(rig.Lines("error").empty());
}

TEST_F(TapPage, PauseResumeAndResetDriveEveryButton) {
    panel->OnPreEnd();
    TapOn(1);

    panel->PausePanel();
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(ButtonOf(i).interactable);
    TapOn(0);
    EXPECT_FALSE(elements[0]->endParticleEffect->isPlaying()) << "paused: not tappable";

    panel->ResumePanel();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ButtonOf(i).interactable, i != 1) << "the tapped button stays done";
    TapOn(1);
    // Longer than the one-second delay, so a second tap that was wrongly accepted would have been
    // counted by now.
    rig.driver.RunFor(1.5);
    EXPECT_EQ(interaction->GoalsReached(), 1) << "tapped twice, counted once";

    rig.RunUntil([&] { return interaction->GoalsReached() == 1; });
    panel->GoToWait();  // a rewind onto the panel
    EXPECT_EQ(interaction->GoalsReached(), 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(ButtonOf(i).interactable);
        EXPECT_FALSE(elements[i]->Interactable());
    }
}

}  // namespace
