// Scenes of the chapter player built in code, shared by the player tests.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestControllers.h"
#include "TestRegistry.h"
#include "TestScene.h"
#include "platform/animation/Animator.h"
#include "platform/animation/Timeline.h"
#include "platform/core/Engine.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/core/PlatformTypes.h"
#include "platform/core/Template.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "player/ChapterDirector.h"
#include "player/ChapterFader.h"
#include "player/ComicControlPanel.h"
#include "player/ComicManager.h"
#include "player/PlayerTypes.h"
#include "player/SceneChanger.h"

namespace PlayerTest {

using namespace Platform;
using VEL::Managers::ChapterDirector;
using VEL::Managers::ComicManager;
using VEL::UI::ComicControlPanel;
using VEL::Utility::ChapterFader;
using VEL::Utility::SceneChanger;

inline const TypeRegistry& Registry() {
    return TestKit::SharedRegistry<RegisterPlatformTypes, RegisterPlayerTypes>();
}

// Hidden <-> Shown: "Show" and "Open" show, "Close" hides.
inline AnimatorControllerPtr PanelController() {
    static const AnimatorControllerPtr controller =
        TestKit::ShowHideController({"Show", "Open"}, {"Close"});
    return controller;
}

inline TimelineAssetPtr EmptyTimeline(double duration) {
    auto t = std::make_shared<TimelineAsset>();
    t->duration = duration;
    return t;
}

inline GameObject* Box(Engine& e, const char* name, GameObject* parent, Vec2 local, Vec2 size) {
    return TestKit::Place(e, name, local, size, parent);
}

inline Button* AddButton(Engine& e, const char* name, GameObject* parent) {
    GameObject* o = Box(e, name, parent, {0, 0}, {100, 100});
    o->AddComponent<Image>();
    return o->AddComponent<Button>();
}

// The managers' scene: "Managers" (ComicManager) and "Loader" (SceneChanger, its animator,
// `bars` progress bars under it).
inline void BuildManagers(Engine& e, std::vector<std::string> chapters, int bars = 2) {
    auto* managers = e.CreateObject("Managers");
    managers->AddComponent<ComicManager>()->chapterNames = std::move(chapters);
    auto* loader = e.CreateObject("Loader");
    loader->AddComponent<Animator>()->controller = PanelController();
    auto* changer = loader->AddComponent<SceneChanger>();
    for (int i = 0; i < bars; ++i) {
        auto* bar = e.CreateObject("Bar" + std::to_string(i + 1), loader);
        auto* image = bar->AddComponent<Image>();
        image->fillAmount = 0.5f;
        changer->progressBars.push_back(image);
    }
}

// A chapter scene: "Director" (a playing timeline of `duration` s and the ChapterDirector)
// and, when `withPanel`, "Overlay" with the ComicControlPanel: a full-screen "TapArea"
// whose click toggles the bar, the bar "Bar" and the home panel "Home" with their
// animators and buttons, and the panels "ConfirmExit" and "ChapterMenu".
inline void BuildChapter(Engine& e, double duration = 100, bool withPanel = true) {
    auto* director = e.CreateObject("Director");
    auto* timeline = director->AddComponent<Timeline>();
    timeline->timeline = EmptyTimeline(duration);
    director->AddComponent<ChapterDirector>()->chapterDirector = timeline;
    if (!withPanel) return;

    auto* overlay = Box(e, "Overlay", nullptr, {540, 960}, {1080, 1920});
    auto* panel = overlay->AddComponent<ComicControlPanel>();
    auto* tap = Box(e, "TapArea", overlay, {0, 0}, {1080, 1920});
    tap->AddComponent<Image>();
    panel->tapAreaButton = tap->AddComponent<Button>();
    const Ref<ComicControlPanel> self(panel);
    panel->tapAreaButton->onClick.AddListener([self] { self->ToggleControlPanel(); });
    auto* bar = Box(e, "Bar", overlay, {0, -800}, {1080, 200});
    auto* barAnim = bar->AddComponent<Animator>();
    barAnim->controller = PanelController();
    panel->controlPanelAnimController = barAnim;
    panel->playButton = AddButton(e, "Play", bar);
    panel->pauseButton = AddButton(e, "Pause", bar);
    panel->forwardButton = AddButton(e, "Forward", bar);
    panel->rewindButton = AddButton(e, "Rewind", bar);
    panel->restartButton = AddButton(e, "Restart", bar);
    auto* home = Box(e, "Home", overlay, {0, 800}, {1080, 200});
    auto* homeAnim = home->AddComponent<Animator>();
    homeAnim->controller = PanelController();
    panel->homePanelAnimController = homeAnim;
    panel->homeButton = AddButton(e, "HomeButton", home);
    panel->confirmExitPanel = e.CreateObject("ConfirmExit", overlay);
    panel->menuPanel = e.CreateObject("ChapterMenu", overlay);
}

// An engine with the trace kept and animator triggers traced, driven at 60 fps.
struct Rig : TestKit::LineRig {
    Rig() : LineRig(Registry()) {}
    Timeline& ChapterTimeline() { return *ChapterDirector::reference->chapterDirector; }
    ComicControlPanel& Panel() { return *ComicControlPanel::reference; }
    bool Active(const char* path) { return Find(path).ActiveInHierarchy(); }
};

}  // namespace PlayerTest
