// Scenes for the page player's interaction and overlay tests: an interactable panel with its
// drag, reveal or tap interaction, built in code on the overlay canvas.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "TestScene.h"
#include "page_player/ComicPanelInteractable.h"
#include "page_player/PagePlayerInteractionTypes.h"
#include "page_player/PagePlayerTypes.h"
#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/core/PlatformTypes.h"
#include "platform/core/TypeRegistry.h"
#include "platform/media/ParticleSystem.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace InteractionTest {

using namespace Platform;
using namespace Veltrane;
using List = std::vector<std::string>;

inline const TypeRegistry& Registry() {
    static const TypeRegistry registry = [] {
        TypeRegistry r;
        RegisterPlatformTypes(r);
        RegisterPagePlayerTypes(r);
        // The page player's registration includes the interactions once it is wired up.
        if (!r.Find("Veltrane.DragInteraction")) RegisterPagePlayerInteractionTypes(r);
        return r;
    }();
    return registry;
}

// A panel's three states behind "Wait", "Start" and "End", without markers: the tests
// call the entry points themselves.
inline AnimatorControllerPtr PanelController() {
    static const AnimatorControllerPtr controller = [] {
        auto c = std::make_shared<AnimatorController>();
        c->defaultState = "Idle";
        for (const char* name : {"Idle", "Waiting", "Started", "Ended"}) {
            c->states.emplace_back();
            c->states.back().name = name;
        }
        c->transitions = {
            {"*", "Waiting", "Wait"}, {"*", "Started", "Start"}, {"*", "Ended", "End"}};
        return c;
    }();
    return controller;
}

inline GameObject* Box(Engine& e, const std::string& name, GameObject* parent, Vec2 at, Vec2 size) {
    return TestKit::Place(e, name, at, size, parent);
}

// An engine with the trace kept and animator triggers traced, driven at 60 fps.
struct Rig : TestKit::LineRig {
    Rig() : LineRig(Registry()) {}
    // Builds the scene `name` and shows it at once.
    void Show(const std::string& name, std::function<void(Engine&)> build) {
        e.catalogue().Add(name, std::move(build));
        e.LoadSceneNow(name);
    }
    // Runs frames until `done` holds (at most `seconds`); the time of the frame it held in.
    double RunUntil(const std::function<bool()>& done, double seconds = 10) {
        const double end = e.time() + seconds;
        while (!done()) {
            if (e.time() > end) throw std::runtime_error("condition not reached in time");
            driver.Step();
        }
        return e.time();
    }
};

// The root "Panel" at the canvas origin, so that its children's local positions are canvas
// pixels: an interactable panel with its animator. Interactions go on its children.
inline GameObject* AddPanel(Engine& e) {
    GameObject* panel = Box(e, "Panel", nullptr, {0, 0}, {0, 0});
    panel->AddComponent<Animator>()->controller = PanelController();
    panel->AddComponent<ComicPanelInteractable>();
    return panel;
}

// An interaction T on the child `name` of the panel, appended to its interactions.
template <class T>
T* AddInteraction(Engine& e, GameObject* panel, const std::string& name) {
    GameObject* o = e.CreateObject(name, panel);
    panel->GetComponent<ComicPanelInteractable>()->interactions.push_back({o, nullptr});
    return o->AddComponent<T>();
}

// A picture with a box collider, dragged by the reader.
template <class T>
T* AddDragElement(Engine& e, GameObject* parent, const std::string& name, Vec2 at,
                  Vec2 size = {60, 60}) {
    GameObject* o = Box(e, name, parent, at, size);
    o->AddComponent<Image>();
    o->AddComponent<BoxCollider2D>();
    return o->AddComponent<T>();
}

// A goal area with a box collider and, when `effect`, a particle effect on the child
// "Effect".
template <class T>
T* AddGoal(Engine& e, GameObject* parent, const std::string& name, Vec2 at, Vec2 size,
           bool effect = true) {
    GameObject* o = Box(e, name, parent, at, size);
    o->AddComponent<BoxCollider2D>();
    T* goal = o->AddComponent<T>();
    if (effect)
        goal->endParticleEffect = e.CreateObject("Effect", o)->AddComponent<ParticleSystem>();
    return goal;
}

inline PointerEventData Pointer(Vec2 at) {
    PointerEventData data;
    data.position = at;
    return data;
}

}  // namespace InteractionTest
