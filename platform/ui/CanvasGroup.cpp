#include "platform/ui/CanvasGroup.h"

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

namespace Platform {

namespace {
// Calls f for every enabled group on the object and its ancestors, nearest first, until f
// returns false.
template <class F>
void ForEachGroup(const GameObject& object, F&& f) {
    for (const GameObject* o = &object; o; o = o->Parent())
        for (size_t i = 0; i < o->ComponentCount(); ++i) {
            const Component* c = o->ComponentAt(i);
            if (!c->enabled() || c->IsPendingDestroy()) continue;
            if (auto* g = dynamic_cast<const CanvasGroup*>(c))
                if (!f(*g)) return;
        }
}
}  // namespace

float CanvasGroup::EffectiveAlpha(const GameObject& object) {
    float a = 1;
    ForEachGroup(object, [&](const CanvasGroup& g) {
        a *= g.alpha;
        return true;
    });
    return a;
}

bool CanvasGroup::EffectiveInteractable(const GameObject& object) {
    bool on = true;
    ForEachGroup(object, [&](const CanvasGroup& g) {
        on = g.interactable;
        return on;
    });
    return on;
}

void CanvasGroup::OnValidate() {
    alpha = Clamp01(alpha);
}

}  // namespace Platform
