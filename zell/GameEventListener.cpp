/*
 * Enabling adds the component to its event's list, disabling removes it; raises in between invoke
 * Response.
 */
#include "zell/GameEventListener.h"

#include "zell/GameEvent.h"

namespace ZELL::Events {

void GameEventListener::OnEnable() {
    Event->RegisterListener(this);
}

void GameEventListener::OnDisable() {
    Event->UnregisterListener(this);
}

void GameEventListener::OnEventRaised() {
    Response.Invoke();
}

}  // namespace ZELL::Events
