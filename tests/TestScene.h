// Lookups and placements that many test scenes share.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/ui/Image.h"

namespace TestKit {

// The object at `path` in the engine's scenes; throws when there is none.
inline Platform::GameObject& FindObject(Platform::Engine& e, const std::string& path) {
    Platform::GameObject* o = e.FindByPath(path);
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
}

// The first T on the object at `path`; throws when there is none.
template <class T>
T& GetComponent(Platform::Engine& e, const std::string& path) {
    T* c = FindObject(e, path).GetComponent<T>();
    if (!c) throw std::runtime_error("no component on " + path);
    return *c;
}

// An object of `size` centred at the canvas point `at` (a root unless a parent is given).
inline Platform::GameObject* Place(Platform::Engine& e, const std::string& name, Platform::Vec2 at,
                                   Platform::Vec2 size, Platform::GameObject* parent = nullptr) {
    Platform::GameObject* o = e.CreateObject(name, parent);
    o->SetLocalPosition({at.x, at.y, 0});
    o->SetSize(size);
    return o;
}

// A drag or goal element: a box collider of the object's size on a 2D body, with an image
// (a raycast target) when the reader drags it, and the element component T.
template <class T>
T* PhysicsElement(Platform::Engine& e, const std::string& name, Platform::Vec2 at,
                  Platform::Vec2 size, bool draggable) {
    Platform::GameObject* o = Place(e, name, at, size);
    if (draggable) o->AddComponent<Platform::Image>();
    o->AddComponent<Platform::Rigidbody2D>();
    o->AddComponent<Platform::BoxCollider2D>();
    return o->AddComponent<T>();
}

// An engine driven at 60 fps, its trace lines kept and its animator triggers traced, with
// lookups by path and of the trace.
struct TracedRig {
    Platform::Engine e;
    Platform::HeadlessDriver driver{e};

    explicit TracedRig(const Platform::TypeRegistry& registry) : e(registry) {
        e.trace().SetKeepLines(true);
        e.trace().SetAnimatorTracing(true);
    }
    Platform::GameObject& Find(const std::string& path) { return FindObject(e, path); }
    template <class T>
    T& Get(const std::string& path) {
        return GetComponent<T>(e, path);
    }
};

// A TracedRig that also reads its kept trace lines.
struct LineRig : TracedRig {
    using TracedRig::TracedRig;
    std::vector<std::string> Lines(const char* kind) { return e.trace().Texts(kind); }
    // How many kept lines of `kind` are exactly `text`.
    size_t Count(const char* kind, const std::string& text) {
        size_t n = 0;
        for (const auto& t : e.trace().Texts(kind)) n += t == text ? 1 : 0;
        return n;
    }
};

}  // namespace TestKit
