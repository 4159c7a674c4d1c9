#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Value.h"

namespace Platform {

struct TypeInfo;
struct OperationInfo;

// One call set in scene data: the target (object, component or data asset), the
// operation, and either a fixed argument or the value the event carries.
struct PersistentCall {
    Ref<Object> target;
    const TypeInfo* targetType = nullptr;
    const OperationInfo* operation = nullptr;
    Value argument;
    bool passEventValue = false;  // the event's own value is the argument
};

// The calls of an event set in scene data; base of Event<...>.
class EventBase {
  public:
    std::vector<PersistentCall> calls;
    size_t PersistentCallCount() const { return calls.size(); }

  protected:
    void InvokePersistent(const Value& eventValue) const;
};

// A list of calls set in scene data plus listeners added in code; invoking it runs the
// scene-data calls first, then the listeners, each guarded so one failing call does not
// stop the rest.
template <class... Args>
class Event : public EventBase {
    static_assert(sizeof...(Args) <= 1, "an event carries at most one value");

  public:
    using Listener = std::function<void(Args...)>;
    void AddListener(Listener l) { listeners_.push_back(std::move(l)); }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t ListenerCount() const { return listeners_.size(); }

    void Invoke(Args... args) const {
        if constexpr (sizeof...(Args) == 0)
            InvokePersistent(Value{});
        else
            InvokePersistent(Value{args...});
        // Copy: a listener may add or remove listeners.
        if (listeners_.empty()) return;
        auto copy = listeners_;
        for (auto& l : copy) InvokeListener([&] { l(args...); });
    }

  private:
    static void InvokeListener(const std::function<void()>& f);
    std::vector<Listener> listeners_;
};

void InvokeGuardedListener(const std::function<void()>& f);

// Runs one scene-data call (guarded); eventValue is passed when the call takes the event's
// own value. Used by events, timeline signals and anything else that holds calls.
void InvokePersistentCall(const PersistentCall& call, const Value& eventValue = Value{});

template <class... Args>
void Event<Args...>::InvokeListener(const std::function<void()>& f) {
    InvokeGuardedListener(f);
}

}  // namespace Platform
