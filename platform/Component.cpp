/*
 * Gives components their link to the engine: enabling, routines, delayed invokes and tick lists
 * are all forwarded to it together with the component itself. The engine is reached through the
 * owning object, so these calls need a component that is already attached to one.
 */
#include "Component.h"

#include "Engine.h"
#include "GameObject.h"
#include "TypeRegistry.h"

namespace Platform {

Component::Component() {
    // Starts every tick list index at -1, since 0 would be a valid position.
    for (auto& i : tickIndex) i = -1;
}

Component::~Component() = default;

Ref<GameObject> Component::gameObjectRef() const {
    return Ref<GameObject>(gameObject_);
}

Engine& Component::engine() const {
    return gameObject_->engine();
}

std::string_view Component::TypeName() const {
    return type_ ? std::string_view(type_->name) : std::string_view("Component");
}

void Component::SetEnabled(bool enabled) {
    engine().SetComponentEnabled(*this, enabled);
}

bool Component::IsActiveAndEnabled() const {
    // The object pointer is tested before it is followed, so an unattached component simply counts
    // as inactive.
    return enabled_ && gameObject_ && gameObject_->ActiveInHierarchy() && !pendingDestroy_;
}

void Component::StartRoutine(std::string_view name, Routine routine) {
    engine().StartRoutine(*this, name, std::move(routine));
}
void Component::StopRoutine(std::string_view name) {
    engine().StopRoutine(*this, name);
}
void Component::StopAllRoutines() {
    engine().StopAllRoutines(*this);
}
bool Component::IsRoutineRunning(std::string_view name) const {
    return engine().IsRoutineRunning(*this, name);
}
void Component::Invoke(std::string_view operation, float delaySeconds) {
    engine().Invoke(*this, operation, delaySeconds);
}
void Component::CancelInvoke(std::string_view operation) {
    // An empty name cancels nothing; cancelling without a name is left to the overload below.
    if (operation.empty()) return;
    engine().CancelInvoke(*this, operation);
}
void Component::CancelInvoke() {
    engine().CancelInvoke(*this, "");
}
bool Component::IsInvoking(std::string_view operation) const {
    return engine().IsInvoking(*this, operation);
}
void Component::Subscribe(TickList list) {
    engine().Subscribe(*this, list);
}
void Component::Unsubscribe(TickList list) {
    engine().Unsubscribe(*this, list);
}

}  // namespace Platform
