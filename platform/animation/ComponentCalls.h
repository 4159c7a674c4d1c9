// The calls that a component's scene data sets up: every place a story file makes it call an
// operation, for load-time checks that look at who calls what.
#pragma once

#include <functional>
#include <string>

namespace Platform {

class Component;
class TypeRegistry;
struct PersistentCall;
struct TypeInfo;

// `field` is where the call sits, from the component: "onClick/0",
// "playableAsset/tracks/1/signals/0", "controller/states/2/markers/0".
using ComponentCallVisitor =
    std::function<void(const PersistentCall& call, const std::string& field)>;

// Visits the calls of `component` (of registered type `type`): those of its events (in lists
// and records too) and of its timelines' signals and, on an animator, each marker of its
// controller once for every component of its object that the marker calls.
void ForEachCallOf(const TypeRegistry& registry, const TypeInfo& type, Component& component,
                   const ComponentCallVisitor& visit);

}  // namespace Platform
