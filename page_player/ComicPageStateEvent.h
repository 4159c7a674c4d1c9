#pragma once

#include <cstddef>
#include <deque>
#include <functional>

#include "platform/core/Ref.h"

namespace Veltrane {

// A list of callbacks without arguments, each subscribed on behalf of an owner. Raising it
// calls the callbacks in order of subscription; a callback whose owner has been destroyed
// is skipped and dropped, so a listener that forgot to unsubscribe cannot be called after
// its death. Callbacks subscribed while the event is being raised wait for the next raise;
// callbacks unsubscribed meanwhile are not called any more. Each callback runs guarded: a
// failing one writes its error line and the others still run.
class ComicPageStateEvent {
  public:
    using Callback = std::function<void()>;

    void Subscribe(Platform::Object& owner, Callback callback);
    // Removes every callback of `owner` from this event.
    void Unsubscribe(const Platform::Object& owner);
    void Raise();

    // Callbacks of living owners.
    size_t Count() const;

  private:
    struct Entry {
        Platform::Ref<Platform::Object> owner;
        Callback callback;
        bool removed = false;
    };
    void Compact();

    // A deque: subscribing while raising leaves the running callback where it is.
    std::deque<Entry> entries_;
    int raising_ = 0;
    bool dirty_ = false;
};

}  // namespace Veltrane
