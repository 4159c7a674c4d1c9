/*
 * Finds the calls set up in a component's data by walking its registered fields, and hands each to
 * a visitor with the path where it sits. Fields and Value call each other for nested records and
 * lists, sharing one path string that each cuts back to its earlier length after a part is done.
 * Animator markers are not stored as PersistentCall, so those calls are built on the spot with the
 * lookup that playback uses.
 */
#include "platform/animation/ComponentCalls.h"

#include "platform/animation/Animator.h"
#include "platform/animation/TimelineAsset.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace Platform {

namespace {

// Whether a value of this type can hold a call at all: most fields are plain values, and
// walking them would only build and drop their paths.
bool MayHoldCalls(const TypeDesc& type) {
    switch (type.kind) {
        case ValueKind::Event:
        // Let through without a look at its fields; whether it holds calls shows only when Value
        // walks them.
        case ValueKind::Record:
        case ValueKind::TimelineAsset:
            return true;
        case ValueKind::List:
            return type.element && MayHoldCalls(*type.element);
        default:
            return false;
    }
}

// Keeps references to the caller's registry and visitor, so it must not outlive the call that made
// it.
struct CallWalk {
    const TypeRegistry& registry;
    const ComponentCallVisitor& visit;
    std::string path;  // of the value being walked, from the component

    void Found(const PersistentCall& call, size_t index) {
        visit(call, path + "/" + std::to_string(index));
    }

    void Value(const TypeDesc& type, void* value) {
        // Example: for a list field items whose records have an event onClick, the first call of
        // item 2 gets items/2/onClick/0. Resizing to mark drops one item's part before the next is
        // added.
        const size_t mark = path.size();
        switch (type.kind) {
            case ValueKind::Event: {
                const EventBase* event = type.eventGet(value);
                for (size_t i = 0; i < event->calls.size(); ++i) Found(event->calls[i], i);
                break;
            }
            case ValueKind::List: {
                const size_t n = type.listSize(value);
                for (size_t i = 0; i < n; ++i) {
                    path += "/" + std::to_string(i);
                    Value(*type.element, type.listAt(value, i));
                    path.resize(mark);
                }
                break;
            }
            case ValueKind::Record:
                // A record type that the registry does not know is skipped.
                if (const TypeInfo* record = registry.Find(type.target)) Fields(*record, value);
                break;
            case ValueKind::TimelineAsset: {
                // The cast relies on the kind: a field described as TimelineAsset must really be a
                // TimelineAssetPtr.
                const auto& timeline = *static_cast<const TimelineAssetPtr*>(value);
                if (!timeline) break;
                for (size_t t = 0; t < timeline->tracks.size(); ++t) {
                    const auto& signals = timeline->tracks[t].signals;
                    path += "/tracks/" + std::to_string(t) + "/signals";
                    for (size_t i = 0; i < signals.size(); ++i) Found(signals[i].call, i);
                    path.resize(mark);
                }
                break;
            }
            default:
                break;
        }
    }

    void Fields(const TypeInfo& type, void* self) {
        for (const FieldInfo& field : type.fields) {
            if (!MayHoldCalls(*field.type)) continue;
            const size_t mark = path.size();
            // The first name gets no slash, so paths start with the field itself.
            if (!path.empty()) path += "/";
            path += field.name;
            Value(*field.type, field.address(self));
            path.resize(mark);
        }
    }

    // A marker calls its operation on every component of the animator's object that has it.
    void Markers(const Animator& animator) {
        if (!animator.controller) return;
        const GameObject& object = animator.gameObject();
        const auto& states = animator.controller->states;
        for (size_t s = 0; s < states.size(); ++s)
            for (size_t m = 0; m < states[s].markers.size(); ++m) {
                const AnimationMarker& marker = states[s].markers[m];
                for (size_t i = 0; i < object.ComponentCount(); ++i) {
                    Component* c = object.ComponentAt(i);
                    const TypeInfo* type = c->Type() ? c->Type() : registry.TypeOf(*c);
                    if (!type) continue;
                    const OperationInfo* op = MarkerOperation(*type, marker.call, marker.arg);
                    if (!op) continue;
                    // Lives only for this visit, so a visitor must copy what it wants to keep.
                    PersistentCall call;
                    call.target = Ref<Object>(c);
                    call.targetType = type;
                    call.operation = op;
                    call.argument = marker.arg;
                    // Here m is the marker's place in the controller's own list, not in time
                    // order.
                    visit(call, "controller/states/" + std::to_string(s) + "/markers/" +
                                    std::to_string(m));
                }
            }
    }
};

}  // namespace

void ForEachCallOf(const TypeRegistry& registry, const TypeInfo& type, Component& component,
                   const ComponentCallVisitor& visit) {
    if (!type.self) return;
    // The field accessors expect the address that type.self gives, not the Component pointer;
    // without one there is nothing to walk.
    void* self = type.self(&component);
    if (!self) return;
    CallWalk walk{registry, visit, {}};
    walk.Fields(type, self);
    // Most components are not animators; their type tag says so without a cast.
    const void* exact = component.TickTraits().exactType;
    // A component without a tag still goes on to the cast.
    if (exact && exact != &kExactTypeTag<Animator>) return;
    if (const auto* animator = dynamic_cast<const Animator*>(&component)) walk.Markers(*animator);
}

}  // namespace Platform
