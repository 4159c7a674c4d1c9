#include "player/SceneCalls.h"

#include <string>

#include "platform/animation/ComponentCalls.h"
#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "platform/core/TypeRegistry.h"

namespace VEL {

namespace {

void Walk(const Platform::TypeRegistry& registry, const Platform::GameObject& o,
          const Platform::Object* target, std::string_view operation, const CallVisitor& visit) {
    for (size_t i = 0; i < o.ComponentCount(); ++i) {
        Platform::Component* c = o.ComponentAt(i);
        const Platform::TypeInfo* type = registry.TypeOf(*c);
        if (!type) continue;
        Platform::ForEachCallOf(
            registry, *type, *c,
            [&](const Platform::PersistentCall& call, const std::string& field) {
                if (!call.operation || call.operation->name != operation) return;
                if (call.target.Get() != target) return;
                visit(call, o.Path() + " (" + type->name + " " + field + ")");
            });
    }
    for (size_t i = 0; i < o.ChildCount(); ++i)
        Walk(registry, *o.Child(i), target, operation, visit);
}

}  // namespace

void ForEachCallTo(const Platform::Component& target, std::string_view operation,
                   const CallVisitor& visit) {
    const Platform::Ref<Platform::GameObject> self = target.gameObjectRef();
    if (!self) return;  // a component on no object has no scene to look in
    const Platform::TypeRegistry& registry = self->engine().registry();
    if (const Platform::Scene* scene = self->OwnerScene()) {
        for (const auto& root : scene->roots) Walk(registry, *root, &target, operation, visit);
        return;
    }
    const Platform::GameObject* root = self.Get();
    while (root->Parent()) root = root->Parent();
    Walk(registry, *root, &target, operation, visit);
}

}  // namespace VEL
