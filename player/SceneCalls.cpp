#include "player/SceneCalls.h"

#include <string>
#include <vector>

#include "platform/animation/ComponentCalls.h"
#include "platform/core/CheckContext.h"
#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "platform/core/TypeRegistry.h"

namespace VEL {

namespace {

// Every call set in one scene's data, in the order a walk of its objects meets them: found
// once for all the checks of a build that ask about it.
struct SceneCallList {
    const void* scene = nullptr;  // the scene (or template root) the list is of
    struct Entry {
        Platform::PersistentCall call;
        const Platform::GameObject* object;
        const Platform::TypeInfo* type;
        std::string field;
    };
    std::vector<Entry> calls;
};
constexpr char kSceneCallList = 0;

void Walk(const Platform::TypeRegistry& registry, const Platform::GameObject& o,
          std::vector<SceneCallList::Entry>& calls) {
    for (size_t i = 0; i < o.ComponentCount(); ++i) {
        Platform::Component* c = o.ComponentAt(i);
        const Platform::TypeInfo* type = registry.TypeOf(*c);
        if (!type) continue;
        Platform::ForEachCallOf(
            registry, *type, *c,
            [&](const Platform::PersistentCall& call, const std::string& field) {
                if (call.operation) calls.push_back({call, &o, type, field});
            });
    }
    for (size_t i = 0; i < o.ChildCount(); ++i) Walk(registry, *o.Child(i), calls);
}

}  // namespace

void ForEachCallTo(Platform::CheckContext& context, const Platform::Component& target,
                   std::string_view operation, const CallVisitor& visit) {
    const Platform::Ref<Platform::GameObject> self = target.gameObjectRef();
    if (!self) return;  // a component on no object has no scene to look in
    const Platform::TypeRegistry& registry = self->engine().registry();
    const Platform::Scene* scene = self->OwnerScene();
    const Platform::GameObject* root = self.Get();
    while (!scene && root->Parent()) root = root->Parent();
    const void* key = scene ? static_cast<const void*>(scene) : static_cast<const void*>(root);
    auto& list = context.SharedValue<SceneCallList>(&kSceneCallList);
    if (list.scene != key) {
        list.calls.clear();
        if (scene)
            for (const auto& r : scene->roots) Walk(registry, *r, list.calls);
        else
            Walk(registry, *root, list.calls);
        list.scene = key;
    }
    for (const SceneCallList::Entry& e : list.calls) {
        if (e.call.operation->name != operation || e.call.target.Get() != &target) continue;
        visit(e.call, e.object->Path() + " (" + e.type->name + " " + e.field + ")");
    }
}

}  // namespace VEL
