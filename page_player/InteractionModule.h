#pragma once

#include "page_player/IInteractionAction.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace Veltrane {

// One interaction of an interactable panel: the object carrying it and its component.
struct InteractionModule {
    Platform::Ref<Platform::GameObject> interactionGO;
    // The interaction of interactionGO, found when the panel is created.
    Platform::Ref<IInteractionAction> controller;
};

}  // namespace Veltrane
