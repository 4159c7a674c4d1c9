#pragma once

#include <vector>

#include "page_player/BranchEffect.h"
#include "page_player/IBranchAction.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace Veltrane {

// One choice of a branch panel: the object carrying its branch action and the jumps applied,
// in order, when it is chosen.
struct BranchModule {
    Platform::Ref<Platform::GameObject> branchActionGO;
    // The branch action of branchActionGO, found when the panel is created.
    Platform::Ref<IBranchAction> controller;
    std::vector<BranchEffect> branchEffects;
};

}  // namespace Veltrane
