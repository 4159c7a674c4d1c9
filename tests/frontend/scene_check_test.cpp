/*
 * Runs the load-time checks of the screen components and compares the paths of the fields they
 * complain about. Most tests fill a component by hand and pass it to Check, which looks up its
 * registered check, runs it against a list of scene names and sorts the entries into errors and
 * notes. The last test takes the longer way, from the JSON text of a scene through the story
 * loader. Paths are compared exactly, so renaming a field or adding a check means changing the
 * expectations here.
 */
#include <gtest/gtest.h>

#include "FrontendScenes.h"
#include "frontend/DisclaimerScreenManager.h"
#include "frontend/EndScreenManager.h"
#include "frontend/MenuScreenManager.h"
#include "frontend/SplashScreenManager.h"
#include "platform/core/CheckContext.h"
#include "platform/story/StoryLoader.h"
#include "platform/ui/Text.h"

using namespace FrontendTest;
using namespace VEL::UI;

namespace {

// Runs a component's registered load-time check against a story with `scenes`; returns the
// field paths of the errors and, for the first, its message.
struct Checked {
    std::vector<std::string> fields;
    std::string firstMessage;
    std::vector<std::string> notes;  // the fields of the notes
};

// Finds the type from the component's dynamic type, so a caller can pass any registered screen
// through the base reference. The component need not belong to an object: the check is given the
// component and the scene list alone.
Checked Check(Component& c, const std::vector<std::string>& scenes) {
    const TypeInfo* type = Registry().TypeOf(c);
    EXPECT_TRUE(type && type->check);
    CheckContext context(scenes);
    type->check(type->self(&c), context);
    Checked out;
    for (const auto& entry : context.Entries()) {
        if (entry.note) {
            out.notes.push_back(entry.fieldPath);
            continue;
        }
        // These checks are expected to give errors or notes; a warning fails the test but is still
        // listed among the fields.
        EXPECT_FALSE(entry.warning);
        out.fields.push_back(entry.fieldPath);
        if (out.firstMessage.empty()) out.firstMessage = entry.message;
    }
    return out;
}

// Supplies real objects for reference fields. The engine owns them, so an Objects value has to
// live as long as the components that refer to them are being checked.
struct Objects {
    Engine e{Registry()};
    Objects() { e.NewScene("Scene"); }
    GameObject* Make(const char* name) { return e.CreateObject(name); }
};

// Contains the default target scene of the three screens below, so a screen left at its defaults
// passes the scene check.
const std::vector<std::string> kScenes = {"Splash", "2-MainMenu", "Menu"};

TEST(SceneCheckTest, ScreensNameScenesTheStoryHas) {
    DisclaimerScreenManager disclaimer;
    SplashScreenManager splash;
    EndScreenManager end;
    Objects o;
    // The splash screen also requires its version text; with it set, a scene name is the one thing
    // left to complain about.
    splash.versionText = o.Make("Version")->AddComponent<Text>();
    for (Component* c : std::initializer_list<Component*>{&disclaimer, &splash, &end})
        EXPECT_EQ(Check(*c, kScenes).fields, std::vector<std::string>{}) << c->TypeName();

    disclaimer.sceneToLoad = "Splsh";
    const Checked checked = Check(disclaimer, kScenes);
    EXPECT_EQ(checked.fields, std::vector<std::string>{"sceneToLoad"});
    // The message must quote the name as written and offer the near match: "Splsh" is one letter
    // short of "Splash".
    EXPECT_NE(checked.firstMessage.find("\"Splsh\""), std::string::npos) << checked.firstMessage;
    EXPECT_NE(checked.firstMessage.find("did you mean \"Splash\""), std::string::npos);
    // With "Splash" as the only scene, the default targets of the other two screens no longer
    // exist, and the same check reports them.
    EXPECT_EQ(Check(splash, {"Splash"}).fields, std::vector<std::string>{"sceneToLoad"});
    EXPECT_EQ(Check(end, {"Splash"}).fields, std::vector<std::string>{"sceneToLoad"});
}

TEST(SceneCheckTest, RequiredReferencesAndQuestionKeys) {
    Objects o;
    {
        SplashScreenManager splash;
        EXPECT_EQ(Check(splash, kScenes).fields, std::vector<std::string>{"versionText"});
    }
    struct Case {
        int panels;  // the second one is left empty when there are three
        std::vector<std::string> keys;
        std::vector<std::string> errors;
    };
    // An empty panel is reported at its own index, counted from 0, so the second of three gives
    // "questionPanels/1". Too few keys are a fault of the list as a whole and give
    // "questionStrings" without an index, while a repeated key points at the later of the two,
    // "questionStrings/1". Spare keys are accepted.
    const std::vector<Case> cases = {
        {2, {"A", "B"}, {}},
        {2, {"A", "B", "C"}, {}},
        {3, {"A", "B", "C"}, {"questionPanels/1"}},
        {2, {"A"}, {"questionStrings"}},
        {2, {"A", "A"}, {"questionStrings/1"}},
        {1, {"A", "B", "B"}, {}},  // keys past the panels are never used
    };
    for (const Case& c : cases) {
        DisclaimerScreenManager d;
        for (int i = 0; i < c.panels; ++i)
            d.questionPanels.push_back(i == 1 && c.panels == 3 ? nullptr : o.Make("Panel"));
        d.questionStrings = c.keys;
        EXPECT_EQ(Check(d, kScenes).fields, c.errors) << c.panels << " panels";
    }

    // The social panels are optional: left out, they are noted, not errors.
    MenuScreenManager menu;
    const Checked bare = Check(menu, kScenes);
    EXPECT_EQ(bare.fields, std::vector<std::string>{});
    EXPECT_EQ(bare.notes, (std::vector<std::string>{"quennetSocialPanel", "teskSocialPanel"}));
    menu.quennetSocialPanel = o.Make("Quennet");
    menu.teskSocialPanel = o.Make("Tesk");
    EXPECT_EQ(Check(menu, kScenes).notes, std::vector<std::string>{});
    // With a credits panel its two pages are needed.
    menu.creditsPanelAnimator = o.Make("Credits")->AddComponent<Animator>();
    // Sets one page of the two, so the expected error shows that the pages are checked separately.
    menu.creditsPage1 = o.Make("Page1");
    EXPECT_EQ(Check(menu, kScenes).fields, std::vector<std::string>{"creditsPage2"});
}

}  // namespace

namespace {

// The screens as a story file gives them: field names, answer calls with a text field and a
// drop-down argument, and the problems the loader reports for them.
TEST(SceneCheckTest, StoryFileFieldsCallsAndProblems) {
    // "Splash" is an object in this scene but not a scene of the story, so the disclaimer's target
    // is a problem. The splash screen's target "Scene" is accepted, which shows that the scene
    // being checked goes by that name. Both answer calls refer to an object, "Q1/Field" or
    // "Q1/Age", and not to the component on it.
    const char* scene = R"({ "objects": [
        { "name": "Disclaimer", "components": [
            { "type": "VEL.UI.DisclaimerScreenManager", "waitTime": 3, "sceneToLoad": "Splash",
              "questionPanels": [ { "ref": "Q1" } ], "questionStrings": [ "Name" ] } ] },
        { "name": "Q1", "children": [
            { "name": "Field", "components": [
                { "type": "InputField" },
                { "type": "Button", "onClick": [ { "target": { "ref": "Disclaimer",
                    "component": "VEL.UI.DisclaimerScreenManager" }, "call": "AnswerSelected",
                    "arg": { "ref": "Q1/Field" } } ] } ] },
            { "name": "Age", "components": [
                { "type": "Dropdown", "options": [ "a", "b" ] },
                { "type": "Button", "onClick": [ { "target": { "ref": "Disclaimer",
                    "component": "VEL.UI.DisclaimerScreenManager" }, "call": "AnswerSelected",
                    "arg": { "ref": "Q1/Age" } } ] } ] } ] },
        { "name": "Splash", "components": [
            { "type": "VEL.UI.SplashScreenManager", "sceneToLoad": "Scene" } ] } ] })";
    std::vector<std::string> problems;
    for (const Problem& p : CheckSceneBytes(scene, Registry())) problems.push_back(p.location);
    // Locations are paths into the JSON with positions counted from 0: /objects/2 is "Splash",
    // which lacks its versionText. The two answer calls add nothing to the list, so both argument
    // forms are valid.
    EXPECT_EQ(problems, (std::vector<std::string>{"/objects/0/components/0/sceneToLoad",
                                                  "/objects/2/components/0/versionText"}));
}

}  // namespace
