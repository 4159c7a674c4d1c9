#pragma once

#include <vector>

#include "platform/core/DataAsset.h"
#include "platform/core/Ref.h"

namespace ZELL::Events {

class GameEventListener;

// A shared event asset: raising it tells every registered listener, the most recently
// registered first.
class GameEvent : public Platform::DataAsset {
  public:
    // Raises nested this deep inside the event's own responses are refused: a response that
    // raises its own event would otherwise never end.
    static constexpr int kMaxNesting = 16;
    // One raise from outside (a click, a call, a timer) and everything its responses raise in
    // turn, of this event or others, make one chain. A chain nests at most this deep...
    static constexpr int kMaxChainDepth = 64;
    // ...and tells at most this many listeners in all: three listeners that each raise their
    // own event would otherwise take 3^16 responses. What passes a bound is skipped, with
    // one error line for the whole chain, and the run goes on.
    static constexpr int kMaxChainResponses = 10000;

    // Tells the listeners registered at this moment, from the last registered to the first,
    // each once; a listener may unregister itself or others meanwhile, and one unregistered
    // before its turn comes is skipped.
    void Raise();
    // Adds the listener at the end unless it is already there.
    void RegisterListener(Platform::Ref<GameEventListener> listener);
    // Removes the listener when it is there.
    void UnregisterListener(Platform::Ref<GameEventListener> listener);

    size_t ListenerCount() const { return eventListeners.size(); }

  private:
    std::vector<Platform::Ref<GameEventListener>> eventListeners;
    int raising = 0;
};

}  // namespace ZELL::Events
