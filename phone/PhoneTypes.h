#pragma once

namespace Platform {
class TypeRegistry;
}

// Registers the in-story phone: the phone controller and its screens, the chat conversation
// and its reply selector, the chat list and its notification, the app market, the plain
// phone manager and the phone interaction of the chapter timeline.
void RegisterPhoneTypes(Platform::TypeRegistry& registry);
