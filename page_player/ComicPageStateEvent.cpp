#include "page_player/ComicPageStateEvent.h"

#include <algorithm>

#include "platform/core/Engine.h"

namespace Veltrane {

void ComicPageStateEvent::Subscribe(Platform::Object& owner, Callback callback) {
    if (!callback) return;
    entries_.push_back({Platform::Ref<Platform::Object>(&owner), std::move(callback), false});
}

void ComicPageStateEvent::Unsubscribe(const Platform::Object& owner) {
    for (Entry& e : entries_)
        if (!e.removed && e.owner.Get() == &owner) e.removed = true, dirty_ = true;
    Compact();
}

void ComicPageStateEvent::Raise() {
    // Index loop over the entries present now: callbacks added meanwhile wait for the next
    // raise, and nothing is copied.
    const size_t count = entries_.size();
    ++raising_;
    for (size_t i = 0; i < count; ++i) {
        if (entries_[i].removed) continue;
        Platform::Object* owner = entries_[i].owner.Get();
        if (!owner) {
            entries_[i].removed = true, dirty_ = true;
            continue;
        }
        Platform::Engine* engine = Platform::Engine::CurrentOrNull();
        if (engine)
            engine->Guard(owner, [&] { entries_[i].callback(); });
        else
            entries_[i].callback();
    }
    --raising_;
    Compact();
}

size_t ComicPageStateEvent::Count() const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) {
        return !e.removed && e.owner.Get() != nullptr;
    }));
}

void ComicPageStateEvent::Compact() {
    if (raising_ > 0 || !dirty_) return;
    std::erase_if(entries_, [](const Entry& e) { return e.removed; });
    dirty_ = false;
}

}  // namespace Veltrane
