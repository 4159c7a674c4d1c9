#include "zell/GameEvent.h"

#include <algorithm>
#include <string>

#include "platform/core/Engine.h"
#include "zell/GameEventListener.h"

namespace ZELL::Events {

void GameEvent::Raise() {
    if (raising >= kMaxNesting) {
        if (auto* engine = Platform::Engine::CurrentOrNull())
            engine->LogError("GameEvent " + assetPath +
                             ": raised again inside its own responses too many times; ignored");
        return;
    }
    // The listeners of this moment, each told once: a response that unregisters others
    // shifts the live list, which a walk over it by index would then tell twice.
    const std::vector<Platform::Ref<GameEventListener>> listeners = eventListeners;
    ++raising;
    for (size_t i = listeners.size(); i-- > 0;) {
        GameEventListener* listener = listeners[i].Get();
        if (!listener) continue;
        // Unregistered meanwhile (disabled by an earlier response): skipped.
        if (std::find(eventListeners.begin(), eventListeners.end(), listeners[i]) ==
            eventListeners.end())
            continue;
        listener->OnEventRaised();
    }
    --raising;
}

void GameEvent::RegisterListener(Platform::Ref<GameEventListener> listener) {
    if (!listener) return;
    if (std::find(eventListeners.begin(), eventListeners.end(), listener) == eventListeners.end())
        eventListeners.push_back(listener);
}

void GameEvent::UnregisterListener(Platform::Ref<GameEventListener> listener) {
    if (!listener) return;
    auto it = std::find(eventListeners.begin(), eventListeners.end(), listener);
    if (it != eventListeners.end()) eventListeners.erase(it);
}

}  // namespace ZELL::Events
