// Scenes for the visual effects' tests, built in code.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "TestRegistry.h"
#include "TestScene.h"
#include "effects/EffectsTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/core/PlatformTypes.h"
#include "platform/core/TypeRegistry.h"
#include "platform/media/AudioSource.h"
#include "platform/media/Resources.h"
#include "player/PlayerScenes.h"
#include "player/PlayerTypes.h"

namespace EffectsTest {

using namespace Platform;

inline const TypeRegistry& Registry() {
    return TestKit::SharedRegistry<RegisterPlatformTypes, RegisterPlayerTypes,
                                   RegisterEffectsTypes>();
}

// Sprites named "f0.png", "f1.png", ...
inline std::vector<SpritePtr> Frames(int count) {
    std::vector<SpritePtr> frames;
    for (int i = 0; i < count; ++i) {
        auto s = std::make_shared<Sprite>();
        s->fileName = "f" + std::to_string(i) + ".png";
        s->path = "art/" + s->fileName;
        frames.push_back(s);
    }
    return frames;
}

inline AudioClipPtr Clip(const char* name, float length = 0.01f) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    c->path = std::string("audio/") + name;
    c->length = length;
    return c;
}

// An engine at `fps` with the trace kept and an empty scene to build in.
struct Rig {
    Engine e{Registry()};
    HeadlessDriver driver;
    explicit Rig(double fps = 60) : driver(e, fps) {
        e.trace().SetKeepLines(true);
        e.MakeCurrent();
        e.NewScene("Test");
    }
    // Adds a registered component by its story-file name (with what it requires).
    template <class T>
    T* Add(GameObject* o, const char* typeName) {
        return static_cast<T*>(e.registry().AddComponent(*o, *e.registry().Find(typeName)));
    }
    GameObject& Find(const std::string& path) { return TestKit::FindObject(e, path); }
    std::vector<std::string> Lines(const char* kind) { return e.trace().Texts(kind); }
};

}  // namespace EffectsTest

namespace EffectsTest {

// A chapter scene "Chapter-1" (the director with a playing 100 s timeline, the control
// panel when `withPanel`) plus what `build` adds, loaded and run for one frame.
struct ChapterRig : Rig {
    explicit ChapterRig(std::function<void(Engine&)> build, bool withPanel = true) {
        e.catalogue().Add("Chapter-1", [build, withPanel](Engine& en) {
            PlayerTest::BuildChapter(en, 100, withPanel);
            build(en);
        });
        e.LoadSceneNow("Chapter-1");
        driver.Step();
    }
    Timeline& ChapterTimeline() {
        return *VEL::Managers::ChapterDirector::reference->chapterDirector;
    }
    bool Playing() { return ChapterTimeline().IsPlaying(); }
    bool ControlsEnabled() { return VEL::UI::ComicControlPanel::reference->IsControlEnabled(); }
};

}  // namespace EffectsTest
