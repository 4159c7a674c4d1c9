/*
 * Drives three record screens inside a running chapter and checks what they show at set moments.
 * Each screen struct builds its object and fields into the chapter scene, and the two typing
 * screens get equal minimum and maximum delays so that their steps fall at known times. The tests
 * start an animation, run the engine to chosen times and read back texts, panels and the chapter's
 * play state. Starting an animation pauses the timeline and disables the controls, but the screens
 * differ in when they give these back. The last test checks the registered groups, menus and
 * ranges.
 */
#include <gtest/gtest.h>

#include "EffectsScenes.h"
#include "effects/RecordCrosscheckAnimator.h"
#include "effects/RecordSearchAnimator.h"
#include "effects/RecordUserAnimator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

using namespace EffectsTest;
using VEL::UI::RecordCrosscheckAnimator;
using VEL::UI::RecordSearchAnimator;
using VEL::UI::RecordUserAnimator;

namespace {

// Adds a child object with a Text. The starting text matters: a filler such as "x" lets a test see
// that creation replaced it.
Text* Label(Engine& e, const std::string& name, GameObject* parent, const std::string& text) {
    auto* t = e.CreateObject(name, parent)->AddComponent<Text>();
    t->text = text;
    return t;
}

// The search screen "Search" with its fields; fixed character delays of 0.1 s.
struct SearchScreen : ChapterRig {
    explicit SearchScreen(bool withPanel = true,
                          std::function<void(RecordSearchAnimator&)> configure = {})
        : ChapterRig(
              [configure](Engine& engine) {
                  GameObject* screen = engine.CreateObject("Search");
                  auto* s = static_cast<RecordSearchAnimator*>(engine.registry().AddComponent(
                      *screen, *engine.registry().Find("VEL.UI.RecordSearchAnimator")));
                  s->mobileNumField = Label(engine, "Mobile", screen, "typed in the editor");
                  s->startDateField = Label(engine, "Start", screen, "x");
                  s->endDateField = Label(engine, "End", screen, "x");
                  s->connectionFiltersFiled = Label(engine, "Filter", screen, "x");
                  s->connectionFilterSelector =
                      engine.CreateObject("Selector", screen)->AddComponent<Image>();
                  s->connectionFilterDropdown = engine.CreateObject("Dropdown", screen);
                  s->codeScrollText = Label(engine, "Code", screen, "old code");
                  // Equal limits leave only one possible delay. The times in the tests below
                  // depend on this.
                  s->characterDelayMin = s->characterDelayMax = 0.1f;
                  s->newLineDelayMin = s->newLineDelayMax = 1;
                  // Runs last so that a test can override any of the settings above.
                  if (configure) configure(*s);
              },
              withPanel) {}
    RecordSearchAnimator& Screen() { return *Find("Search").GetComponent<RecordSearchAnimator>(); }
    std::string TextOf(const char* child) {
        return Find(std::string("Search/") + child).GetComponent<Text>()->text;
    }
    bool DropdownOpen() { return Find("Search/Dropdown").ActiveSelf(); }
    Color Highlight() { return Find("Search/Selector").GetComponent<Image>()->color; }
};

TEST(RecordSearchAnimatorTest, CreationShowsTheInitialForm) {
    SearchScreen s;
    EXPECT_EQ(s.TextOf("Mobile"), "");
    EXPECT_EQ(s.TextOf("Start"), "");
    EXPECT_EQ(s.TextOf("End"), "");
    EXPECT_EQ(s.TextOf("Filter"), "0+");
    EXPECT_EQ(s.TextOf("Code"), "");
    EXPECT_FALSE(s.DropdownOpen());
    EXPECT_EQ(s.Highlight(), Color::Clear());
    s.driver.RunFor(1);
    EXPECT_TRUE(s.Playing());  // nothing happens until StartAnimation
}

TEST(RecordSearchAnimatorTest, TypesTheFormWhileHoldingTheChapter) {
    SearchScreen s;
    const double t0 = s.e.time();
    // Runs to 0.01 s past time t, counted from the start of the animation, so that the step due at
    // t is already visible.
    auto at = [&](double t) { s.driver.RunUntil(t0 + t + 0.01); };
    s.Screen().StartAnimation();
    EXPECT_FALSE(s.Playing());
    EXPECT_FALSE(s.ControlsEnabled());

    at(1.0);
    // The first step, at 0.5 s, shows an empty text, so k characters stand at 0.5 + 0.1 * k
    // seconds: five at 1.0 s and all nine at 1.4 s.
    EXPECT_EQ(s.TextOf("Mobile"), "55501");  // one character per 0.1 s from 0.5 s
    at(1.4);
    EXPECT_EQ(s.TextOf("Mobile"), "555019283");
    EXPECT_EQ(s.TextOf("Start"), "");
    // The number's last step ends at 1.5 s and a pause of 0.5 s follows. The start date therefore
    // begins at 2.0 s and has its ten characters at 3.0 s.
    at(3.0);
    EXPECT_EQ(s.TextOf("Start"), "10/05/2018");
    // The same count again: the start date ends at 3.1 s, the end date begins at 3.6 s and is
    // complete at 4.6 s.
    at(4.6);
    EXPECT_EQ(s.TextOf("End"), "10/11/2018");
    EXPECT_FALSE(s.DropdownOpen());
    // The end date ends at 4.7 s, and the dropdown opens after another pause of 0.5 s.
    at(5.2);
    EXPECT_TRUE(s.DropdownOpen());
    EXPECT_EQ(s.Highlight(), Color::Clear());
    // Half a second later the option is highlighted but not yet taken: the filter text is the old
    // one and the chapter is still held.
    at(5.7);
    EXPECT_EQ(s.Highlight(), (Color{0, 0, 1, 1}));
    EXPECT_EQ(s.TextOf("Filter"), "0+");
    EXPECT_FALSE(s.Playing());
    // Taking the option changes the text, closes the dropdown and gives back both the timeline and
    // the controls.
    at(5.8);
    EXPECT_EQ(s.TextOf("Filter"), "100+");
    EXPECT_FALSE(s.DropdownOpen());
    EXPECT_TRUE(s.Playing());
    EXPECT_TRUE(s.ControlsEnabled());
    EXPECT_EQ(s.Lines("error"), std::vector<std::string>{});
}

TEST(RecordSearchAnimatorTest, WithoutAControlPanelItStillPausesAndResumes) {
    // The shorter pause between fields lets the whole form finish within the 5 s below; with the
    // usual timing it takes 5.8 s. The controls are not checked, because this scene has no panel.
    SearchScreen s(false, [](RecordSearchAnimator& a) { a.fieldChangeDelay = 0.1f; });
    s.Screen().StartAnimation();
    EXPECT_FALSE(s.Playing());
    s.driver.RunFor(5);
    EXPECT_EQ(s.TextOf("Filter"), "100+");
    EXPECT_TRUE(s.Playing());
    EXPECT_EQ(s.Lines("error"), std::vector<std::string>{});
}

TEST(RecordSearchAnimatorTest, AnEmptyTextIsTypedInOneStep) {
    SearchScreen s(true, [](RecordSearchAnimator& a) {
        // A visible initial text, so that typing the empty text makes a difference that can be
        // checked.
        a.mobileNumInitial = "old";
        a.mobileNumFull = "";
    });
    EXPECT_EQ(s.TextOf("Mobile"), "old");
    const double t0 = s.e.time();
    s.Screen().StartAnimation();
    s.driver.RunUntil(t0 + 0.51);
    EXPECT_EQ(s.TextOf("Mobile"), "");
    s.driver.RunUntil(t0 + 1.15);  // 0.5 + one step + 0.5: the start date begins at 1.1
    EXPECT_EQ(s.TextOf("Start"), "");
    // The start date's empty step falls at 1.1 s and its first character at 1.2 s.
    s.driver.RunUntil(t0 + 1.25);
    EXPECT_EQ(s.TextOf("Start"), "1");
}

TEST(RecordSearchAnimatorTest, TheCodeScrollAppendsAndRestartsBelowWhatItShowed) {
    SearchScreen s(true, [](RecordSearchAnimator& a) { a.codeLines = {"a", "b", "c"}; });
    const double t0 = s.e.time();
    s.Screen().StartCodeScroll();
    // The first line appears within the call itself, before any frame has run.
    EXPECT_EQ(s.TextOf("Code"), "a\n");
    // Line "b" is due after 1 s and "c" after 2 s, so this stops between the two.
    s.driver.RunUntil(t0 + 1.5);
    EXPECT_EQ(s.TextOf("Code"), "a\nb\n");
    s.Screen().StopCodeScroll();
    // Runs well past the time when "c" was due, to show that the stop holds.
    s.driver.RunUntil(t0 + 4);
    EXPECT_EQ(s.TextOf("Code"), "a\nb\n");
    s.Screen().StartCodeScroll();
    s.driver.RunFor(5);
    // A restart goes back to the first code line but keeps the text already on the screen.
    EXPECT_EQ(s.TextOf("Code"), "a\nb\na\nb\nc\n");
    EXPECT_TRUE(s.Playing());  // the scroll alone never holds the chapter
}

// The user screen "User": search panel and button, searching panel, fields and bar.
struct UserScreen : ChapterRig {
    explicit UserScreen(std::vector<std::string> code, std::vector<std::string> progress)
        : ChapterRig([code, progress](Engine& engine) {
              GameObject* screen = engine.CreateObject("User");
              auto* u = static_cast<RecordUserAnimator*>(engine.registry().AddComponent(
                  *screen, *engine.registry().Find("VEL.UI.RecordUserAnimator")));
              u->searchPanel = engine.CreateObject("SearchPanel", screen);
              u->searchingPanel = engine.CreateObject("Searching", screen);
              GameObject* button = engine.CreateObject("SearchButton", screen);
              // Starts hidden so that the test can see creation show it.
              button->SetActive(false);
              u->searchButton = button->AddComponent<Button>();
              u->mobileNumField = Label(engine, "Mobile", screen, "x");
              u->progressBar = engine.CreateObject("Bar", screen)->AddComponent<Image>();
              u->progressText = Label(engine, "Progress", screen, "");
              u->codeScrollText = Label(engine, "Code", screen, "x");
              u->codeLines = code;
              u->progressLines = progress;
              u->characterDelayMin = u->characterDelayMax = 0.1f;
              u->newLineDelayMin = u->newLineDelayMax = 1;
              // Differs from the fills of 0, 0.5 and 1 that the scroll gives, so the initial value
              // can be told apart.
              u->progressBarInitialFill = 0.25f;
          }) {}
    RecordUserAnimator& Screen() { return *Find("User").GetComponent<RecordUserAnimator>(); }
    Button& SearchButton() { return *Find("User/SearchButton").GetComponent<Button>(); }
    float Fill() { return Find("User/Bar").GetComponent<Image>()->fillAmount; }
    std::string TextOf(const char* child) {
        return Find(std::string("User/") + child).GetComponent<Text>()->text;
    }
};

TEST(RecordUserAnimatorTest, NumberButtonScrollAndResume) {
    UserScreen u({"one", "two", "three"}, {"p1", "p2", "p3"});
    EXPECT_TRUE(u.Find("User/SearchPanel").ActiveSelf());
    EXPECT_TRUE(u.Find("User/SearchButton").ActiveSelf());
    // The button is visible from the start but cannot be pressed until the number has been typed.
    EXPECT_FALSE(u.SearchButton().interactable);
    EXPECT_FALSE(u.Find("User/Searching").ActiveSelf());
    EXPECT_EQ(u.TextOf("Mobile"), "");
    EXPECT_FLOAT_EQ(u.Fill(), 0.25f);
    EXPECT_EQ(u.TextOf("Code"), "");

    const double t0 = u.e.time();
    u.Screen().StartAnimation();
    EXPECT_FALSE(u.Playing());
    EXPECT_FALSE(u.ControlsEnabled());
    u.driver.RunUntil(t0 + 1.55);  // 0.5 s, then 11 steps of 0.1 s
    // All ten characters stand at 1.5 s, but the last step lasts until 1.6 s and the button is
    // enabled only after it.
    EXPECT_EQ(u.TextOf("Mobile"), "5550104477");
    EXPECT_FALSE(u.SearchButton().interactable);
    u.driver.RunUntil(t0 + 1.65);
    EXPECT_TRUE(u.SearchButton().interactable);
    u.driver.RunFor(3);
    EXPECT_FALSE(u.Playing());  // held until the reader searches

    const double t1 = u.e.time();
    u.Screen().StartSearch();
    // The panels change within the call: the search panel and button go, and the searching panel
    // takes their place.
    EXPECT_FALSE(u.Find("User/SearchPanel").ActiveSelf());
    EXPECT_FALSE(u.Find("User/SearchButton").ActiveSelf());
    EXPECT_FALSE(u.SearchButton().interactable);
    EXPECT_TRUE(u.Find("User/Searching").ActiveSelf());
    // What each code line should bring with it. With three lines the fill is k / 2 for line k,
    // counted from 0, so the bar starts empty and is full at the last line.
    const struct {
        const char* code;
        const char* progress;
        float fill;
    } lines[] = {{"one\n", "p1", 0}, {"one\ntwo\n", "p2", 0.5f}, {"one\ntwo\nthree\n", "p3", 1}};
    for (int k = 0; k < 3; ++k) {
        // Looks in the middle of each line's one-second slot, away from the moments of change.
        u.driver.RunUntil(t1 + k + 0.5);
        EXPECT_EQ(u.TextOf("Code"), lines[k].code);
        EXPECT_EQ(u.TextOf("Progress"), lines[k].progress);
        EXPECT_FLOAT_EQ(u.Fill(), lines[k].fill);
        EXPECT_FALSE(u.Playing());
    }
    // The last line is also held for its full second, so the timeline resumes at 3 s and not when
    // "three" appears at 2 s.
    u.driver.RunUntil(t1 + 3.05);
    EXPECT_TRUE(u.Playing());
    EXPECT_FALSE(u.ControlsEnabled());  // the scroll's end resumes the timeline only
    u.Screen().ResumeTimeline();
    EXPECT_TRUE(u.ControlsEnabled());
    // Pauses the timeline alone and leaves the controls enabled, unlike StartAnimation.
    u.Screen().PauseTimeline();
    EXPECT_FALSE(u.Playing());
    EXPECT_TRUE(u.ControlsEnabled());
    EXPECT_EQ(u.Lines("error"), std::vector<std::string>{});
}

TEST(RecordUserAnimatorTest, OneCodeLineShowsTheBarFullAndMissingProgressLinesAreSkipped) {
    // A single line is both first and last, so there are no steps to divide the bar into; it must
    // show full at once.
    UserScreen one({"only"}, {"p"});
    one.Screen().StartSearch();
    EXPECT_FLOAT_EQ(one.Fill(), 1);
    EXPECT_EQ(one.TextOf("Progress"), "p");

    // Three code lines share one progress line: the text stays at "p1" while the bar goes on with
    // the code lines.
    UserScreen shortList({"a", "b", "c"}, {"p1"});
    shortList.Screen().StartSearch();
    shortList.driver.RunFor(3.5);
    EXPECT_EQ(shortList.TextOf("Code"), "a\nb\nc\n");
    EXPECT_EQ(shortList.TextOf("Progress"), "p1");
    EXPECT_FLOAT_EQ(shortList.Fill(), 1);
    EXPECT_EQ(shortList.Lines("error"), std::vector<std::string>{});
}

// The crosscheck screen "Cross" with its two panels and close button. No setting is changed, so
// the test sees the component's defaults.
struct CrosscheckScreen : ChapterRig {
    CrosscheckScreen()
        : ChapterRig([](Engine& engine) {
              GameObject* screen = engine.CreateObject("Cross");
              auto* c = static_cast<RecordCrosscheckAnimator*>(engine.registry().AddComponent(
                  *screen, *engine.registry().Find("VEL.UI.RecordCrosscheckAnimator")));
              c->whatsUpPanel = engine.CreateObject("WhatsUp", screen);
              c->goPayPanel = engine.CreateObject("GoPay", screen);
              c->closeButton = engine.CreateObject("Close", screen);
          }) {}
    RecordCrosscheckAnimator& Screen() {
        return *Find("Cross").GetComponent<RecordCrosscheckAnimator>();
    }
    // In the order WhatsUp, GoPay, Close, which the expected lists in the test follow.
    std::vector<bool> Shown() {
        return {Find("Cross/WhatsUp").ActiveSelf(), Find("Cross/GoPay").ActiveSelf(),
                Find("Cross/Close").ActiveSelf()};
    }
};

TEST(RecordCrosscheckAnimatorTest, PanelsChangeOnlyOnRequest) {
    CrosscheckScreen c;
    EXPECT_EQ(c.Shown(), (std::vector<bool>{true, false, false}));
    c.Screen().StartAnimation();
    EXPECT_FALSE(c.Playing());
    EXPECT_FALSE(c.ControlsEnabled());
    // Time alone must change nothing: this screen has no timed sequence and waits for calls.
    c.driver.RunFor(2);
    EXPECT_EQ(c.Shown(), (std::vector<bool>{true, false, false}));
    c.Screen().OpenGoPayPanel();
    // Opening one panel hides the other, and the close button is shown only along with GoPay.
    EXPECT_EQ(c.Shown(), (std::vector<bool>{false, true, true}));
    c.Screen().OpenWhatsUpPanel();
    EXPECT_EQ(c.Shown(), (std::vector<bool>{true, false, false}));
    // Gives back the timeline and the controls together, whereas the end of the user screen's
    // scroll resumes only the timeline.
    c.Screen().EndAnimation();
    EXPECT_TRUE(c.Playing());
    EXPECT_TRUE(c.ControlsEnabled());
}

TEST(RecordScreensRegistration, FieldsSitInTheirGroups) {
    const TypeInfo* user = Registry().Find("VEL.UI.RecordUserAnimator");
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->menuPath, "VEL/UI/RecordUserAnimator");
    EXPECT_EQ(user->FindField("searchButton")->group, "Panels");
    EXPECT_EQ(user->FindField("progressText")->group, "Fields");
    EXPECT_EQ(user->FindField("progressLines")->group, "Code Scroll");
    EXPECT_EQ(user->FindField("progressBarInitialFill")->group, "Settings");
    EXPECT_EQ(user->FindField("progressBarInitialFill")->range, (std::pair<double, double>{0, 1}));
    const TypeInfo* search = Registry().Find("VEL.UI.RecordSearchAnimator");
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->menuPath, "VEL/UI/RecordSearchAnimator");
    // The first and last entries pin both ends of the declaration order without listing every
    // field.
    EXPECT_EQ(search->fields.front().name, "mobileNumField");
    EXPECT_EQ(search->FindField("connectionFilterDropdown")->group, "Dropdowns");
    EXPECT_EQ(search->fields.back().name, "connectionFilterSelected");
    EXPECT_EQ(search->fields.back().group, "Settings");
    EXPECT_EQ(Registry()
                  .Find("VEL.UI.RecordCrosscheckAnimator")
                  ->FindField("initialCloseButtonDisplay")
                  ->group,
              "Settings");
}

}  // namespace
