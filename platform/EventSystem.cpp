/*
 * Reports no UI hits: Process does nothing, no finger is over an object and every raycast returns
 * nullptr.
 */
#include "EventSystem.h"

#include "Engine.h"

namespace Platform {

EventSystem::EventSystem(Engine& engine) : engine_(engine) {}
EventSystem::~EventSystem() = default;
void EventSystem::Process() {}
bool EventSystem::IsPointerOverGameObject(int fingerId) const {
    (void)fingerId;
    return false;
}
GameObject* EventSystem::RaycastTop(Vec2 point) const {
    (void)point;
    return nullptr;
}

}  // namespace Platform
