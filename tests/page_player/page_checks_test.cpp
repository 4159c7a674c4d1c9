/*
 * Feeds scene text to the load-time checks and compares the problems they return with an exact
 * list. The first scene mixes faulty entries with sound ones, so a check that misses a fault and
 * one that reports too much both fail the test. Each problem carries a location, a message and a
 * warning flag, which the test splits into three lists that share one index. The second scene is
 * complete and must give an empty result.
 */
#include <gtest/gtest.h>

#include "PageScenes.h"
#include "platform/story/StoryLoader.h"

using namespace PageTest;

namespace {

// A page as a story file gives it (the only scene of the story is "Scene"): the sequencer's
// panel records with their points by name, a branch panel with a tap choice bound to
// EndAction, and the problems the load-time checks find.
TEST(PageChecksTest, StoryFilePageAndItsProblems) {
    // Locations count from 0 in the order written here, so inserting an object or child shifts the
    // expected paths: Book is 0, AutoBook 1, Splash 2, Loader 3, Page 4 and Menu 5. Loader gives
    // no problem. In Panel1's branch, effect 0 aims at panel 4, the last of five, and passes;
    // effects 1 and 2 aim at 5 and -1 and are reported.
    const char* scene = R"({ "objects": [
        { "name": "Book", "components": [
            { "type": "Veltrane.ComicBookManager", "pageNames": [ "Scene", "Scen" ] } ] },
        { "name": "AutoBook", "components": [
            { "type": "Veltrane.ComicBookManager", "autoConfigNames": true,
              "pageNames": [ "Scene" ] } ] },
        { "name": "Splash", "components": [
            { "type": "Veltrane.SplashSceneManager", "versionText": null,
              "sceneToLoad": "2-MainMenu" } ] },
        { "name": "Loader", "components": [
            { "type": "Veltrane.PreloadManager", "showParam": "Show", "closeParam": "Hide" } ] },
        { "name": "Page", "components": [
            { "type": "Veltrane.ComicPageManager", "timeToWaitToAutostart": 0.5, "comicPanels": [
                { "panelGO": { "ref": "Page/Panel0" }, "prevFramEndAt": "NONE",
                  "nextFrameStartAt": "PRE_END" },
                { "panelGO": { "ref": "Page/Panel1" }, "prevFramEndAt": "START",
                  "nextFrameStartAt": "END" },
                { "panelGO": { "ref": "Page/Twice" } },
                { "panelGO": { "ref": "Page/Plain" } },
                { "panelGO": null } ] } ],
          "children": [
            { "name": "Panel0", "active": false, "components": [
                { "type": "Veltrane.ComicPanelDialog", "autoEnd": false, "autoEndTime": 3,
                  "waitTrigger": "W", "startTrigger": "S", "endTrigger": "E" } ] },
            { "name": "Panel1", "active": false, "components": [
                { "type": "Veltrane.ComicPanelBranch", "branches": [
                    { "branchActionGO": { "ref": "Page/Panel1/Choice" }, "branchEffects": [
                        { "effectPanelIndex": 4, "effectPanelCall": "START" },
                        { "effectPanelIndex": 5, "effectPanelCall": "WAIT" },
                        { "effectPanelIndex": -1, "effectPanelCall": 7 } ] } ] } ],
              "children": [
                { "name": "Choice", "components": [
                    { "type": "Image" },
                    { "type": "Button", "onClick": [ { "target": { "ref": "Page/Panel1/Choice",
                        "component": "Veltrane.BranchActionUITap" }, "call": "EndAction" } ] },
                    { "type": "Veltrane.BranchActionUITap" } ] } ] },
            { "name": "Twice", "components": [
                { "type": "Veltrane.ComicPanelSimple", "onStartSFX": null },
                { "type": "Veltrane.ComicPanelInteractable", "interactions": [] } ] },
            { "name": "Plain" } ] },
        { "name": "Menu", "components": [
            { "type": "Veltrane.MainMenuSceneManager", "pageNumToOpen": 2,
              "pagesPanelAnimator": { "ref": "Page/Panel0" }, "settingsPanelHideParam": "Hide" } ] }
    ] })";
    List locations, messages;
    std::vector<bool> warnings;
    for (const Problem& p : CheckSceneBytes(scene, Registry())) {
        locations.push_back(p.location);
        messages.push_back(p.message);
        warnings.push_back(p.warning);
    }
    // The order counts as well as the content. Paths come sorted as text, not in the order of the
    // scene: sceneToLoad precedes versionText, and the children of object 4 precede its
    // components.
    EXPECT_EQ(
        locations,
        (List{"/objects/0/components/0/pageNames/1", "/objects/1/components/0/pageNames/0",
              "/objects/2/components/0/sceneToLoad", "/objects/2/components/0/versionText",
              "/objects/4/children/1/components/0/branches/0/branchEffects/1/effectPanelIndex",
              "/objects/4/children/1/components/0/branches/0/branchEffects/2/effectPanelIndex",
              "/objects/4/components/0/comicPanels/2/panelGO",
              "/objects/4/components/0/comicPanels/3/panelGO",
              "/objects/4/components/0/comicPanels/4/panelGO",
              "/objects/5/components/0/settingsPanelAnimator"}));
    // Stops here on a wrong count, because the fixed indexes below would otherwise read past the
    // end of the vector.
    ASSERT_EQ(messages.size(), 10u);
    EXPECT_NE(messages[0].find("did you mean \"Scene\""), std::string::npos);
    // autoConfigNames replaces "Scene" by the generated name before the check, so a name that
    // exists in the story is still reported.
    EXPECT_NE(messages[1].find("\"ComicsPage-1\""), std::string::npos);  // the rewritten name
    EXPECT_NE(messages[4].find("jumps to panel 5, outside the page of 5 panels"),
              std::string::npos);
    EXPECT_NE(messages[4].find("the jump does nothing"), std::string::npos);
    // Entries 4 and 5 are the two jumps off the page, to 5 and to -1; the other eight are not
    // warnings.
    EXPECT_EQ(warnings, (std::vector<bool>{false, false, false, false, true, true, false, false,
                                           false, false}))
        << "a jump off the page is played as nothing: a warning";
    // A record needs exactly one panel component on its object: Twice has a simple and an
    // interactable panel, Plain has none.
    EXPECT_NE(messages[6].find("carries 2 panel components"), std::string::npos);
    EXPECT_NE(messages[7].find("carries 0 panel components"), std::string::npos);
    // A reference every run uses, left empty.
    EXPECT_EQ(messages[9],
              "'settingsPanelAnimator' is empty, but Veltrane.MainMenuSceneManager uses it in "
              "every run");
}

TEST(PageChecksTest, ACompletePageHasNoProblems) {
    // Each name and reference resolves inside this text: the story's one scene is "Scene", Splash
    // holds the Text it refers to, and the effects aim at 0 and 1, both within a page of two
    // panels.
    const char* scene = R"({ "objects": [
        { "name": "Book", "components": [
            { "type": "Veltrane.ComicBookManager", "pageNames": [ "Scene" ] } ] },
        { "name": "Splash", "components": [
            { "type": "Text" },
            { "type": "Veltrane.SplashSceneManager", "sceneToLoad": "Scene",
              "versionText": { "ref": "Splash" } } ] },
        { "name": "Page", "components": [
            { "type": "Veltrane.ComicPageManager", "comicPanels": [
                { "panelGO": { "ref": "Page/P0" } }, { "panelGO": { "ref": "Page/P1" } } ] } ],
          "children": [
            { "name": "P0", "components": [ { "type": "Veltrane.ComicPanelSimple" } ] },
            { "name": "P1", "components": [
                { "type": "Veltrane.ComicPanelBranch", "branches": [ {
                    "branchActionGO": { "ref": "Page/P1/Choice" }, "branchEffects": [
                    { "effectPanelIndex": 0, "effectPanelCall": "END" },
                    { "effectPanelIndex": 1, "effectPanelCall": "NONE" } ] } ] } ],
              "children": [ { "name": "Choice", "components": [
                  { "type": "Veltrane.BranchActionUITap" } ] } ] } ] } ] })";
    EXPECT_TRUE(CheckSceneBytes(scene, Registry()).empty());
}

}  // namespace
