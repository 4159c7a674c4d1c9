#include "zell/GameEvent.h"

#include <algorithm>
#include <string>

#include "platform/core/Engine.h"
#include "zell/GameEventListener.h"

namespace ZELL::Events {

namespace {

// The chain of raises under way (the engine runs on one thread; a raise from outside starts
// a new chain).
struct Chain {
    int depth = 0;
    int responses = 0;
    bool stopped = false;  // a bound was passed: the rest of the chain is skipped
};
thread_local Chain chain;

void StopChain(const std::string& assetPath, const std::string& why) {
    if (chain.stopped) return;
    chain.stopped = true;
    if (auto* engine = Platform::Engine::CurrentOrNull())
        engine->LogError("GameEvent " + assetPath + ": " + why +
                         "; the rest of this chain of raises is skipped");
}

}  // namespace

void GameEvent::Raise() {
    if (chain.depth == 0) chain = Chain{};
    if (chain.stopped) return;
    if (raising >= kMaxNesting) {
        StopChain(assetPath, "raised again inside its own responses more than " +
                                 std::to_string(kMaxNesting) + " deep");
        return;
    }
    if (chain.depth >= kMaxChainDepth) {
        StopChain(assetPath, "raises nested more than " + std::to_string(kMaxChainDepth) +
                                 " deep, across events");
        return;
    }
    // The listeners of this moment, each told once: a response that unregisters others
    // shifts the live list, which a walk over it by index would then tell twice.
    const std::vector<Platform::Ref<GameEventListener>> listeners = eventListeners;
    // Undone however the responses end, so that a failure inside cannot leave the chain open.
    struct Nesting {
        int& raising;
        explicit Nesting(int& r) : raising(r) {
            ++raising;
            ++chain.depth;
        }
        ~Nesting() {
            --chain.depth;
            --raising;
        }
    } nesting(raising);
    for (size_t i = listeners.size(); i-- > 0 && !chain.stopped;) {
        GameEventListener* listener = listeners[i].Get();
        if (!listener) continue;
        // Unregistered meanwhile (disabled by an earlier response): skipped.
        if (std::find(eventListeners.begin(), eventListeners.end(), listeners[i]) ==
            eventListeners.end())
            continue;
        if (++chain.responses > kMaxChainResponses) {
            StopChain(assetPath, "one raise set off more than " +
                                     std::to_string(kMaxChainResponses) + " responses");
            break;
        }
        listener->OnEventRaised();
    }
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
