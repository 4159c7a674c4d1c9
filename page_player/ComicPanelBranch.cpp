#include "page_player/ComicPanelBranch.h"

#include <string>

#include "page_player/ComicPageManager.h"
#include "platform/core/CheckContext.h"
#include "platform/core/GameObject.h"
#include "platform/core/OutOfRange.h"
#include "platform/core/Scene.h"
#include "platform/core/TypeRegistry.h"

namespace Veltrane {

namespace {

// The branch action of a module's object, or nullptr.
IBranchAction* FindAction(const BranchModule& module) {
    const Platform::GameObject* object = module.branchActionGO.Get();
    return object ? object->GetComponent<IBranchAction>() : nullptr;
}

}  // namespace

void ComicPanelBranch::InitialSetup() {
    ComicPanelBase::InitialSetup();
    for (size_t i = 0; i < branches.size(); ++i) {
        BranchModule& module = branches[i];
        module.controller = FindAction(module);
        if (IBranchAction* action = module.controller.Get()) {
            action->SetComicPanel(this);
            action->SetBranchIndex(static_cast<int>(i));
            action->WaitAction();
        }
    }
}

void ComicPanelBranch::GoToWait() {
    ComicPanelBase::GoToWait();
    for (BranchModule& module : branches) {
        if (!module.controller) module.controller = FindAction(module);
        if (IBranchAction* action = module.controller.Get()) {
            action->ResetAction();
            action->WaitAction();
        }
    }
}

void ComicPanelBranch::PausePanel() {
    ComicPanelBase::PausePanel();
    for (BranchModule& module : branches)
        if (IBranchAction* action = module.controller.Get()) action->PauseAction();
}

void ComicPanelBranch::ResumePanel() {
    ComicPanelBase::ResumePanel();
    for (BranchModule& module : branches)
        if (IBranchAction* action = module.controller.Get()) action->ResumeAction();
}

void ComicPanelBranch::OnPreEnd() {
    ComicPanelBase::OnPreEnd();
    // Every choice becomes choosable at once.
    for (BranchModule& module : branches)
        if (IBranchAction* action = module.controller.Get()) action->StartAction();
}

void ComicPanelBranch::OnBranchActionStart(int actionIndex) {
    (void)actionIndex;
}

Platform::ArgRange ComicPanelBranch::BranchRange(const Platform::CheckContext&) const {
    return {0, static_cast<int>(branches.size()) - 1, "the branches"};
}

void ComicPanelBranch::OnBranchActionEnd(int actionIndex) {
    // A choice this panel does not offer is ignored.
    if (actionIndex < 0 || actionIndex >= static_cast<int>(branches.size())) {
        Platform::LogOutOfRange(*this, "OnBranchActionEnd", actionIndex, "the branches", 0,
                                static_cast<int>(branches.size()) - 1, "no branch is taken");
        return;
    }
    // In order: the last jump decides the current panel.
    for (const BranchEffect& effect : branches[static_cast<size_t>(actionIndex)].branchEffects)
        if (ComicPageManager* page = ComicPageManager::reference.Get())
            page->JumpToPanel(effect.effectPanelIndex, effect.effectPanelCall);
    // Resets every trigger first: ended even when a jump just sent this panel to waiting.
    GoToEnd();
}

void ComicPanelBranch::CheckScene(Platform::CheckContext& context) const {
    // Jumps are checked against the page sequencer of this panel's scene.
    const Platform::GameObject* self = gameObjectRef().Get();
    const Platform::Scene* scene = self ? self->OwnerScene() : nullptr;
    if (!scene) return;
    const ComicPageManager* page = nullptr;
    for (const auto& root : scene->roots)
        if ((page = root->GetComponentInChildren<ComicPageManager>(true))) break;
    if (!page) return;
    const int count = page->PanelCount();
    for (size_t b = 0; b < branches.size(); ++b) {
        const auto& effects = branches[b].branchEffects;
        for (size_t k = 0; k < effects.size(); ++k) {
            const int target = effects[k].effectPanelIndex;
            if (target >= 0 && target < count) continue;
            // Such a jump does nothing when played (the branch panel still ends): worth a
            // warning, not a refusal.
            context.Warning("branches/" + std::to_string(b) + "/branchEffects/" +
                                std::to_string(k) + "/effectPanelIndex",
                            "jumps to panel " + std::to_string(target) + ", outside the page of " +
                                std::to_string(count) + " panels (0 to " +
                                std::to_string(count - 1) +
                                "): the jump does nothing and the branch panel just ends");
        }
    }
}

}  // namespace Veltrane
