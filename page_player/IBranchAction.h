#pragma once

#include "platform/core/Ref.h"

namespace Veltrane {

class ComicPanelBranch;

// One choice of a branch panel. The panel makes it choosable at its pre-end point; the
// action reports the reader's choice back with OnBranchActionEnd(its index).
class IBranchAction {
  public:
    virtual ~IBranchAction() = default;

    // The panel that offers this action.
    virtual void SetComicPanel(Platform::Ref<ComicPanelBranch> panel) = 0;
    // The action's position in the panel's branches.
    virtual void SetBranchIndex(int index) = 0;
    virtual void WaitAction() = 0;    // not choosable
    virtual void StartAction() = 0;   // choosable
    virtual void PauseAction() = 0;   // not choosable while the page is paused
    virtual void ResumeAction() = 0;  // choosable after a pause
    virtual void EndAction() = 0;     // the reader chose it: not choosable, report the choice
    virtual void ResetAction() = 0;   // back to not choosable
    virtual void OnStart() = 0;       // tell the panel the action started
    virtual void OnEnd() = 0;         // report the choice to the panel
};

}  // namespace Veltrane
