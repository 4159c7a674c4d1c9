#pragma once

#include "page_player/FrameCallTime.h"
#include "page_player/IComicPanel.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace Veltrane {

// One panel of a page: its object (animator plus exactly one panel component) and the
// reports of this panel, while it is the current one, that end the panel before it and
// that move the page on.
struct ComicPanel {
    Platform::Ref<Platform::GameObject> panelGO;
    // Found on panelGO when the page starts; whatever scene data holds here is replaced.
    Platform::Ref<IComicPanel> controller;
    FrameCallTime prevFramEndAt = FrameCallTime::WAIT;
    FrameCallTime nextFrameStartAt = FrameCallTime::WAIT;
};

}  // namespace Veltrane
