// Scenes of the page-and-panel player built in code, shared by the page player tests.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "TestControllers.h"
#include "TestRegistry.h"
#include "TestScene.h"
#include "page_player/BranchActionUITap.h"
#include "page_player/ComicBookManager.h"
#include "page_player/ComicPageManager.h"
#include "page_player/ComicPanelBranch.h"
#include "page_player/ComicPanelDialog.h"
#include "page_player/ComicPanelInteractable.h"
#include "page_player/ComicPanelSimple.h"
#include "page_player/IInteractionAction.h"
#include "page_player/PagePlayerTypes.h"
#include "page_player/PreloadManager.h"
#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/core/PlatformTypes.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace PageTest {

using namespace Platform;
using namespace Veltrane;
using List = std::vector<std::string>;

inline const TypeRegistry& Registry() {
    return TestKit::SharedRegistry<RegisterPlatformTypes, RegisterPagePlayerTypes>();
}

// Hidden <-> Shown: "Show" shows, "Hide" and "Close" hide.
inline AnimatorControllerPtr ScreenController() {
    static const AnimatorControllerPtr controller =
        TestKit::ShowHideController({"Show"}, {"Hide", "Close"});
    return controller;
}

// A panel's states behind "Wait", "Start" and "End". With markers: waiting reports OnWait
// after 0.1 s; started reports OnStart after 0.1 s and OnPreEnd after `preEnd` s; ended
// reports OnEnd after 0.5 s. Without markers the panels report only when a test says so.
inline AnimatorControllerPtr PanelController(bool markers, float preEnd = 1) {
    auto c = std::make_shared<AnimatorController>();
    c->defaultState = "Idle";
    auto state = [](const char* name, float length) {
        AnimatorState st;
        st.name = name;
        st.length = length;
        return st;
    };
    AnimatorState idle = state("Idle", 0), waiting = state("Waiting", 0.1f),
                  started = state("Started", preEnd + 0.5f), ended = state("Ended", 0.5f);
    if (markers) {
        waiting.markers = {{0.1f, "OnWait", {}}};
        started.markers = {{0.1f, "OnStart", {}}, {preEnd, "OnPreEnd", {}}};
        ended.markers = {{0.5f, "OnEnd", {}}};
    }
    c->states = {idle, waiting, started, ended};
    // From every other state: a panel already in a state stays there.
    for (const auto& [to, trigger] :
         {std::pair{"Waiting", "Wait"}, std::pair{"Started", "Start"}, std::pair{"Ended", "End"}})
        for (const AnimatorState& from : c->states)
            if (from.name != to) c->transitions.push_back({from.name, to, trigger});
    return c;
}

// An inactive panel object "Panel<i>" under the page with an animator and a T.
template <class T = ComicPanelSimple>
T* AddPanel(Engine& e, GameObject* page, int i, const AnimatorControllerPtr& controller) {
    GameObject* o = e.CreateObject("Panel" + std::to_string(i), page);
    o->AddComponent<Animator>()->controller = controller;
    T* panel = o->AddComponent<T>();
    o->SetActive(false);
    return panel;
}

// A page "Page" of `count` simple panels with the given points (default: each panel ends
// the previous one and moves on at its pre-end point).
inline ComicPageManager* BuildPage(Engine& e, int count, bool markers = false,
                                   FrameCallTime prevEnd = FrameCallTime::PRE_END,
                                   FrameCallTime nextStart = FrameCallTime::PRE_END) {
    GameObject* page = e.CreateObject("Page");
    auto* manager = page->AddComponent<ComicPageManager>();
    const AnimatorControllerPtr controller = PanelController(markers);
    for (int i = 0; i < count; ++i) {
        AddPanel(e, page, i, controller);
        manager->comicPanels.push_back(
            {page->Child(static_cast<size_t>(i)), nullptr, prevEnd, nextStart});
    }
    return manager;
}

// The long-lived managers: "Loader" (PreloadManager with its animator and `fills` fills)
// and "Book" (ComicBookManager with the given pages).
inline void BuildManagers(Engine& e, std::vector<std::string> pages, int fills = 1) {
    GameObject* loader = e.CreateObject("Loader");
    loader->AddComponent<Animator>()->controller = ScreenController();
    auto* preload = loader->AddComponent<PreloadManager>();
    for (int i = 0; i < fills; ++i) {
        GameObject* fill = e.CreateObject("Fill" + std::to_string(i + 1), loader);
        auto* image = fill->AddComponent<Image>();
        image->fillAmount = 0.5f;
        preload->progressBarFills.push_back(image);
    }
    e.CreateObject("Book")->AddComponent<ComicBookManager>()->pageNames = std::move(pages);
}

// Records every call the panel makes on it, as "<name> <operation>", into a shared list.
struct FakeInteraction : Component, IInteractionAction {
    List* calls = nullptr;
    Ref<ComicPanelInteractable> panel;
    void Note(const char* what) {
        if (calls) calls->push_back(gameObject().Name() + " " + what);
    }
    void SetComicPanel(Ref<ComicPanelInteractable> p) override { panel = p; }
    void WaitInteraction() override { Note("Wait"); }
    void StartInteraction() override { Note("Start"); }
    void PauseInteraction() override { Note("Pause"); }
    void ResumeInteraction() override { Note("Resume"); }
    void EndInteraction() override { panel->OnInteractionEnd(); }
    void ResetInteraction() override { Note("Reset"); }
    void OnStart() override {}
    void OnEnd() override {}
};

// Counts the raises of the four page events while it lives.
struct EventCounter : Component {
    int pageNew = 0, pause = 0, resume = 0, pageEnd = 0;
    void Awake() override {
        ComicPageManager::OnComicPageNew.Subscribe(*this, [this] { ++pageNew; });
        ComicPageManager::OnComicPause.Subscribe(*this, [this] { ++pause; });
        ComicPageManager::OnComicResume.Subscribe(*this, [this] { ++resume; });
        ComicPageManager::OnComicPageEnd.Subscribe(*this, [this] { ++pageEnd; });
    }
    void OnDestroy() override {
        ComicPageManager::OnComicPageNew.Unsubscribe(*this);
        ComicPageManager::OnComicPause.Unsubscribe(*this);
        ComicPageManager::OnComicResume.Unsubscribe(*this);
        ComicPageManager::OnComicPageEnd.Unsubscribe(*this);
    }
};

// An engine with the trace kept and animator triggers traced, driven at 60 fps.
struct Rig : TestKit::LineRig {
    Rig() : LineRig(Registry()) {}
    // Builds the scene `name` and shows it at once.
    template <class F>
    void Show(const std::string& name, F build) {
        e.catalogue().Add(name, build);
        e.LoadSceneNow(name);
    }
    Animator& Anim(const std::string& path) { return Get<Animator>(path); }
    // The triggers set since the last call, "<path> <trigger>".
    List Triggers() {
        List out = Lines("anim");
        e.trace().ClearLines();
        return out;
    }
};

}  // namespace PageTest
