// Scenes of the cinematic player built in code, shared by the cinematic tests.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "TestControllers.h"
#include "TestRegistry.h"
#include "TestScene.h"
#include "cinematic/CinematicTypes.h"
#include "cinematic/ComicBook.h"
#include "cinematic/ComicDirector.h"
#include "page_player/PagePlayerTypes.h"
#include "page_player/PreloadManager.h"
#include "platform/animation/Animator.h"
#include "platform/animation/Timeline.h"
#include "platform/core/Engine.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/core/PlatformTypes.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace CinematicTest {

using namespace Platform;
using Veltrane::PreloadManager;
using VeltraneCinematic::ComicBook;
using VeltraneCinematic::ComicDirector;
using Lines = std::vector<std::string>;

inline const TypeRegistry& Registry() {
    return TestKit::SharedRegistry<RegisterPlatformTypes, RegisterPagePlayerTypes,
                                   RegisterCinematicTypes>();
}

// The loading screen: Hidden <-> Shown on "Show" and "Hide".
inline AnimatorControllerPtr LoadingScreen() {
    static const AnimatorControllerPtr controller = TestKit::ShowHideController({"Show"}, {"Hide"});
    return controller;
}

using TestKit::Place;

// A button (with an image to be hit) of T at `at`.
template <class T>
T* ButtonElement(Engine& e, const std::string& name, Vec2 at) {
    GameObject* o = Place(e, name, at, {200, 100});
    o->AddComponent<Image>();
    o->AddComponent<Button>();
    return o->AddComponent<T>();
}

using TestKit::PhysicsElement;

// The page scene's "Director": a 100 s timeline that plays on awake, and its ComicDirector.
inline ComicDirector* BuildDirector(Engine& e) {
    GameObject* o = e.CreateObject("Director");
    auto* timeline = o->AddComponent<Timeline>();
    auto asset = std::make_shared<TimelineAsset>();
    asset->duration = 100;
    timeline->timeline = asset;
    auto* director = o->AddComponent<ComicDirector>();
    director->director = timeline;
    return director;
}

// The long-lived managers: "Loader" (PreloadManager with its loading screen and one fill)
// and "Book" (ComicBook with the given pages).
inline void BuildManagers(Engine& e, std::vector<std::string> pages) {
    GameObject* loader = e.CreateObject("Loader");
    loader->AddComponent<Animator>()->controller = LoadingScreen();
    auto* preload = loader->AddComponent<PreloadManager>();
    preload->progressBarFills.push_back(e.CreateObject("Fill", loader)->AddComponent<Image>());
    e.CreateObject("Book")->AddComponent<ComicBook>()->pageNames = std::move(pages);
}

// An engine with the trace kept and animator triggers traced, driven at 60 fps with one
// physics step a frame. The scene "Page" holds the director and whatever `build` adds; it
// is shown and run for one frame (starts done).
struct Rig : TestKit::TracedRig {
    Rig() : TracedRig(Registry()) {
        e.SetFixedDeltaTime(1.0f / 60);
        e.MakeCurrent();
    }
    explicit Rig(std::function<void(Engine&)> build) : Rig() {
        e.catalogue().Add("Page", [build](Engine& en) {
            BuildDirector(en);
            if (build) build(en);
        });
        e.LoadSceneNow("Page");
        driver.Step();
        e.trace().ClearLines();
    }
    Timeline& PageTimeline() { return *ComicDirector::reference->director; }
    double Now() { return PageTimeline().time(); }
    bool Playing() { return PageTimeline().IsPlaying(); }
    Vec3 At(const std::string& path) { return Find(path).WorldPosition(); }
    // The centre of an object on screen, where a tap hits it.
    Vec2 Centre(const std::string& path) { return Find(path).WorldRect().center; }
    Lines Texts(const char* kind) { return e.trace().Texts(kind); }
};

}  // namespace CinematicTest
