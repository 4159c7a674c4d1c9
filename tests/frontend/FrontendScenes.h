// Scenes of the front-end screens built in code, shared by the front-end tests.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "TestControllers.h"
#include "TestRegistry.h"
#include "TestScene.h"
#include "frontend/FrontendTypes.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/core/Engine.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/core/PlatformTypes.h"
#include "platform/core/TypeRegistry.h"
#include "platform/services/AppServices.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "player/ComicManager.h"
#include "player/PlayerTypes.h"
#include "player/SceneChanger.h"

namespace FrontendTest {

using namespace Platform;

inline const TypeRegistry& Registry() {
    return TestKit::SharedRegistry<RegisterPlatformTypes, RegisterPlayerTypes,
                                   RegisterFrontendTypes>();
}

// Hidden <-> Shown on "Show" and "Close".
inline AnimatorControllerPtr PanelController() {
    static const AnimatorControllerPtr controller =
        TestKit::ShowHideController({"Show"}, {"Close"});
    return controller;
}

inline GameObject* Box(Engine& e, const std::string& name, GameObject* parent, Vec2 local,
                       Vec2 size) {
    return TestKit::Place(e, name, local, size, parent);
}

// "Managers" (ComicManager with `chapters`) and "Loader" (SceneChanger with its animator).
inline void BuildManagers(Engine& e, std::vector<std::string> chapters = {}) {
    e.CreateObject("Managers")->AddComponent<VEL::Managers::ComicManager>()->chapterNames =
        std::move(chapters);
    auto* loader = e.CreateObject("Loader");
    loader->AddComponent<Animator>()->controller = PanelController();
    loader->AddComponent<VEL::Utility::SceneChanger>();
}

// An engine with the trace kept and animator triggers traced, driven at 60 fps. The first
// scene, "Start", holds the managers and whatever `build` adds; the other scenes are empty.
struct Rig {
    Engine e{Registry()};
    HeadlessDriver driver{e};
    std::vector<std::string> opened;  // addresses the opener was handed

    explicit Rig(std::function<void(Engine&)> build, std::vector<std::string> chapters = {},
                 std::vector<std::string> scenes = {"Splash", "2-MainMenu", "Menu"}) {
        e.trace().SetKeepLines(true);
        e.trace().SetAnimatorTracing(true);
        e.app().SetUrlOpener([this](const std::string& url) { opened.push_back(url); });
        e.catalogue().Add("Start", [build, chapters](Engine& en) {
            BuildManagers(en, chapters);
            build(en);
        });
        for (const auto& name : scenes) e.catalogue().Add(name, [](Engine&) {});
        for (const auto& name : chapters) e.catalogue().Add(name, [](Engine&) {});
        e.MakeCurrent();
        e.LoadSceneNow("Start");
        e.trace().ClearLines();
    }
    GameObject& Find(const std::string& path) { return TestKit::FindObject(e, path); }
    template <class T>
    T& Get(const std::string& path) {
        return TestKit::GetComponent<T>(e, path);
    }
    bool Active(const std::string& path) { return Find(path).ActiveInHierarchy(); }
    std::vector<std::string> Lines(const char* kind) { return e.trace().Texts(kind); }
    // Scene lines and animator triggers, in order.
    std::vector<std::string> Flow() {
        std::vector<std::string> out;
        for (const auto& l : e.trace().Lines())
            if (l.kind == "scene" || l.kind == "anim") out.push_back(l.kind + " " + l.text);
        return out;
    }
    // Calls a registered operation as scene data would: the overload whose argument kind
    // matches and which accepts the argument.
    void Call(Component& target, const std::string& operation, const Value& arg = Value{}) {
        const TypeInfo* type = e.registry().TypeOf(target);
        if (!type) throw std::runtime_error("unregistered component");
        const Object* argObject = nullptr;
        ArgKind kind = ArgKind::None;
        switch (arg.index()) {
            case 1:
                kind = ArgKind::Bool;
                break;
            case 2:
                kind = ArgKind::Int;
                break;
            case 3:
                kind = ArgKind::Float;
                break;
            case 4:
                kind = ArgKind::String;
                break;
            case 6:
                kind = ArgKind::Component;
                argObject = std::get<Ref<Object>>(arg).Get();
                break;
            default:
                break;
        }
        for (const OperationInfo& op : type->operations)
            if (op.name == operation && op.arg == kind &&
                (!op.argAccepts || op.argAccepts(argObject))) {
                e.Guard(&target, [&] { type->Call(target, op, arg); });
                return;
            }
        throw std::runtime_error("no operation " + operation);
    }
};

inline Value Arg(Component& c) {
    return Value{Ref<Object>(&c)};
}

}  // namespace FrontendTest
