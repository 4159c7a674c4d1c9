#include "player/SceneCalls.h"

#include <string>
#include <variant>

#include "platform/animation/TimelineAsset.h"
#include "platform/core/CheckContext.h"
#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "platform/core/TypeRegistry.h"

namespace VEL {

namespace {

struct CallFinder {
    CallFinder(const Platform::TypeRegistry& r, const Platform::Object* t, std::string_view op,
               const CallVisitor& v)
        : registry(r), target(t), operation(op), visit(v) {}

    const Platform::TypeRegistry& registry;
    const Platform::Object* target;
    std::string_view operation;
    const CallVisitor& visit;
    const Platform::GameObject* object = nullptr;
    std::string_view typeName;
    std::string path;  // of the value being walked, from its component

    void Found(const Platform::PersistentCall& call, size_t index) {
        if (!call.operation || call.operation->name != operation) return;
        if (call.target.Get() != target) return;
        visit(call, object->Path() + " (" + std::string(typeName) + " " + path + "/" +
                        std::to_string(index) + ")");
    }

    void Value(const Platform::TypeDesc& type, void* value) {
        using Platform::ValueKind;
        const size_t mark = path.size();
        switch (type.kind) {
            case ValueKind::Event: {
                const Platform::EventBase* event = type.eventGet(value);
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
                if (const Platform::TypeInfo* record = registry.Find(type.target))
                    Fields(*record, value);
                break;
            case ValueKind::TimelineAsset: {
                const auto& timeline = *static_cast<const Platform::TimelineAssetPtr*>(value);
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

    void Fields(const Platform::TypeInfo& type, void* self) {
        for (const Platform::FieldInfo& field : type.fields) {
            const size_t mark = path.size();
            if (!path.empty()) path += "/";
            path += field.name;
            Value(*field.type, field.address(self));
            path.resize(mark);
        }
    }

    void Walk(const Platform::GameObject& o) {
        for (size_t i = 0; i < o.ComponentCount(); ++i) {
            Platform::Component* c = o.ComponentAt(i);
            const Platform::TypeInfo* type = registry.TypeOf(*c);
            if (!type || !type->self) continue;
            void* self = type->self(c);
            if (!self) continue;
            object = &o;
            typeName = type->name;
            path.clear();
            Fields(*type, self);
        }
        for (size_t i = 0; i < o.ChildCount(); ++i) Walk(*o.Child(i));
    }
};

}  // namespace

void ForEachCallTo(const Platform::Component& target, std::string_view operation,
                   const CallVisitor& visit) {
    const Platform::Ref<Platform::GameObject> self = target.gameObjectRef();
    if (!self) return;  // a component on no object has no scene to look in
    CallFinder finder{self->engine().registry(), &target, operation, visit};
    if (const Platform::Scene* scene = self->OwnerScene()) {
        for (const auto& root : scene->roots) finder.Walk(*root);
        return;
    }
    const Platform::GameObject* root = self.Get();
    while (root->Parent()) root = root->Parent();
    finder.Walk(*root);
}

void WarnOfCallsOutOfRange(Platform::CheckContext& context, std::string_view field,
                           const Platform::Component& target, std::string_view operation,
                           std::string_view what, int first, int last) {
    ForEachCallTo(
        target, operation, [&](const Platform::PersistentCall& call, const std::string& caller) {
            const int* value = std::get_if<int>(&call.argument);
            if (!value || (*value >= first && *value <= last)) return;
            std::string range = last >= first
                                    ? " " + std::to_string(first) + " to " + std::to_string(last)
                                    : std::string(" (there are none)");
            context.Warning(field, caller + " calls " + std::string(operation) + "(" +
                                       std::to_string(*value) + "), outside " + std::string(what) +
                                       range +
                                       ": played, it does nothing (give it a number in range)");
        });
}

}  // namespace VEL
