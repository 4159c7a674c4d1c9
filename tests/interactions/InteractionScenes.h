// Chapter scenes with timeline interactions built in code, shared by the interaction tests.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "TestRegistry.h"
#include "TestScene.h"
#include "interactions/InteractionsTypes.h"
#include "platform/media/ParticleSystem.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "player/PlayerScenes.h"

namespace InteractionTest {

using namespace Platform;
using PlayerTest::BuildChapter;
using VEL::Managers::ChapterDirector;
using VEL::UI::ComicControlPanel;

inline const TypeRegistry& Registry() {
    return TestKit::SharedRegistry<RegisterPlatformTypes, RegisterPlayerTypes,
                                   RegisterInteractionsTypes>();
}

using TestKit::Place;

// A drag or goal element (TestKit::PhysicsElement).
template <class T>
T* Element(Engine& e, const std::string& name, Vec2 at, Vec2 size, bool draggable) {
    return TestKit::PhysicsElement<T>(e, name, at, size, draggable);
}

// A particle effect on a child of `owner`.
inline ParticleSystem* Effect(Engine& e, GameObject& owner) {
    return e.CreateObject("Effect", &owner)->AddComponent<ParticleSystem>();
}

// A chapter scene "Chapter-1": the director with a 100 s timeline, the control panel when
// `withPanel`, then whatever `build` adds on top. Loaded and run for one frame.
struct Rig {
    Engine e{Registry()};
    HeadlessDriver driver{e};

    explicit Rig(std::function<void(Engine&)> build, bool withPanel = true) {
        e.trace().SetKeepLines(true);
        e.catalogue().Add("Chapter-1", [build, withPanel](Engine& en) {
            BuildChapter(en, 100, withPanel);
            build(en);
        });
        e.MakeCurrent();
        e.LoadSceneNow("Chapter-1");
        driver.Step();
        e.trace().ClearLines();
    }
    GameObject& Find(const std::string& path) { return TestKit::FindObject(e, path); }
    template <class T>
    T& Get(const std::string& path) {
        return TestKit::GetComponent<T>(e, path);
    }
    Timeline& ChapterTimeline() { return *ChapterDirector::reference->chapterDirector; }
    double Now() { return ChapterTimeline().time(); }
    bool Playing() { return ChapterTimeline().IsPlaying(); }
    // The reader's controls: the tap area is shown exactly while they are enabled.
    bool ControlsEnabled() {
        const bool enabled = ComicControlPanel::reference->IsControlEnabled();
        EXPECT_EQ(Find("Overlay/TapArea").ActiveInHierarchy(), enabled);
        return enabled;
    }
    Vec2 At(const std::string& path) { return Find(path).WorldPosition().xy(); }
    std::vector<std::string> Lines(const char* kind) { return e.trace().Texts(kind); }
};

using Lines = std::vector<std::string>;

}  // namespace InteractionTest
