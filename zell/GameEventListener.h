#pragma once

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Ref.h"

namespace ZELL::Events {

class GameEvent;

// Answers a game event with the calls set in scene data, while it is enabled.
class GameEventListener : public Platform::Component {
  public:
    Platform::Ref<GameEvent> Event;
    Platform::Event<> Response;

    void OnEnable() override;
    void OnDisable() override;

    // Runs Response.
    void OnEventRaised();
};

}  // namespace ZELL::Events
