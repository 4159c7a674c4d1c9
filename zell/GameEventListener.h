#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"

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
