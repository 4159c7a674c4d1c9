#pragma once

#include <vector>

#include "page_player/BranchModule.h"
#include "page_player/ComicPanelBase.h"

namespace Platform {
class CheckContext;
struct ArgRange;
}  // namespace Platform

namespace Veltrane {

// A choice panel: at its pre-end point every branch action becomes choosable at once; the
// chosen branch jumps the page as its effects say, then the panel ends itself.
class ComicPanelBranch : public ComicPanelBase {
  public:
    std::vector<BranchModule> branches;

    void InitialSetup() override;
    void GoToWait() override;
    void PausePanel() override;
    void ResumePanel() override;
    void OnPreEnd() override;

    // Called back by the branch actions.
    void OnBranchActionStart(int actionIndex);
    void OnBranchActionEnd(int actionIndex);

    void CheckScene(Platform::CheckContext& context) const;
    // The branches OnBranchActionEnd takes, for the load-time check of its calls.
    Platform::ArgRange BranchRange(const Platform::CheckContext& context) const;
};

}  // namespace Veltrane
