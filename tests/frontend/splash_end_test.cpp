/*
 * Checks when the splash and end screens move on to their next scene, and that they do so once.
 * The splash screen waits its full time whatever is pressed; the end screen leaves at the first
 * press. Both are run up to the frame before the expected moment, found idle, and then moved over
 * it.
 */
#include <gtest/gtest.h>

#include "FrontendScenes.h"
#include "frontend/EndScreenManager.h"
#include "frontend/SplashScreenManager.h"
#include "platform/services/AppServices.h"
#include "platform/ui/Text.h"

using namespace FrontendTest;
using VEL::UI::EndScreenManager;
using VEL::UI::SplashScreenManager;

namespace {

const std::vector<std::string> kToMenu = {"anim Loader Show", "scene load 2-MainMenu",
                                          "anim Loader Close", "scene show 2-MainMenu"};

// Builds a splash screen with its version text in place; the target scene can be replaced to try a
// name that doesn't exist.
Rig SplashRig(std::string sceneToLoad = "2-MainMenu") {
    return Rig([sceneToLoad](Engine& e) {
        auto* splash = e.CreateObject("Splash")->AddComponent<SplashScreenManager>();
        splash->versionText = e.CreateObject("Version")->AddComponent<Text>();
        splash->sceneToLoad = sceneToLoad;
    });
}

TEST(SplashTest, ShowsTheVersionAndOpensTheMenuAfterItsWaitWithoutSkip) {
    Rig r = SplashRig();
    // Set before the first step, since that step writes the version into the text.
    r.e.app().SetVersion("1.0.3");
    r.driver.Step();
    EXPECT_EQ(r.Get<Text>("Version").text, "Version 1.0.3");
    r.driver.RunUntil(1);
    r.driver.Press({540, 960});  // no skip
    // The press has been held for almost three seconds by now, and still nothing has started one
    // frame before the 4 s wait ends.
    r.driver.RunUntil(4 - 1 / 60.0);
    EXPECT_TRUE(r.Flow().empty());
    r.driver.Release();
    r.driver.RunUntil(4);
    EXPECT_EQ(r.Lines("scene"), std::vector<std::string>{"load 2-MainMenu"});
    r.driver.RunFor(1);
    EXPECT_EQ(r.Flow(), kToMenu);
}

TEST(SplashTest, AnUnknownSceneWritesOneErrorAndChangesNothing) {
    Rig r = SplashRig("Nowhere");
    r.driver.RunUntil(5);
    // ASSERT, not EXPECT, because the next line reads element 0, which must exist.
    ASSERT_EQ(r.Lines("error").size(), 1u);
    EXPECT_NE(r.Lines("error")[0].find("Nowhere"), std::string::npos);
    EXPECT_TRUE(r.Flow().empty());
    EXPECT_TRUE(r.Active("Splash"));
}

TEST(EndScreenTest, BackToTheMenuAfterTheWaitOrAtTheFirstPress) {
    struct Case {
        double pressAt;  // < 0: no press
        double loadAt;
    };
    for (const Case& c : {Case{-1, 10}, Case{2.5, 2.5}}) {
        SCOPED_TRACE(c.pressAt);
        Rig r([](Engine& e) { e.CreateObject("End")->AddComponent<EndScreenManager>(); });
        if (c.pressAt >= 0) {
            // Stops one frame early, as a press takes effect in the step after it: pressed just
            // before 2.5 s, it loads the menu at 2.5 s.
            r.driver.RunUntil(c.pressAt - 1 / 60.0);
            r.driver.Press({540, 960});  // held until the menu shows
        }
        r.driver.RunUntil(c.loadAt - 1 / 60.0);
        EXPECT_TRUE(r.Flow().empty());
        r.driver.Step();
        EXPECT_EQ(r.Lines("scene"), std::vector<std::string>{"load Menu"});
        r.driver.RunFor(1);
        EXPECT_EQ(r.Flow(), (std::vector<std::string>{"anim Loader Show", "scene load Menu",
                                                      "anim Loader Close", "scene show Menu"}));
        // After an early press the load planned for 10 s must be gone, or the menu would be loaded
        // twice.
        EXPECT_EQ(r.e.PendingInvokeCount(), 0u);
        EXPECT_TRUE(r.Lines("error").empty());
    }
}

}  // namespace
