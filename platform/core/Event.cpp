/*
 * Runs the calls an event holds from scene data, and its code listeners, through the current
 * engine's Guard, so that a std::exception from one is reported and the next still runs. With no
 * current engine they run bare and an exception reaches the caller.
 */
#include "platform/core/Event.h"

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"

namespace Platform {

void InvokePersistentCall(const PersistentCall& call, const Value& eventValue) {
    Engine* engine = Engine::CurrentOrNull();
    Object* target = call.target.Get();
    // A target that was never set is passed over in silence; a call whose target was set but which
    // cannot run gets an error line.
    if (!target || !call.operation || !call.targetType) {
        if (engine && !call.target.IsUnset())
            engine->LogError(
                "MissingReferenceException: the target" +
                (call.targetType ? " (" + call.targetType->name + ")" : std::string()) +
                " of an event call to '" +
                (call.operation ? call.operation->name : std::string("?")) +
                "' has been destroyed");
        return;
    }
    const Value& arg = call.passEventValue ? eventValue : call.argument;
    if (engine)
        engine->Guard(target, "the call", call.operation->name,
                      [&] { call.targetType->Call(*target, *call.operation, arg); });
    else
        call.targetType->Call(*target, *call.operation, arg);
}

void EventBase::InvokePersistent(const Value& eventValue) const {
    for (const PersistentCall& call : calls) InvokePersistentCall(call, eventValue);
}

void InvokeGuardedListener(const std::function<void()>& f) {
    if (Engine* engine = Engine::CurrentOrNull())
        engine->Guard(nullptr, f);
    else
        f();
}

}  // namespace Platform
