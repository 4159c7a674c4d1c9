// Lookups and placements that many test scenes share.
#pragma once

#include <stdexcept>
#include <string>

#include "platform/core/Engine.h"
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

}  // namespace TestKit
