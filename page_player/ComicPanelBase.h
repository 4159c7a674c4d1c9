#pragma once

#include <string>
#include <string_view>

#include "page_player/IComicPanel.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Platform {
class Animator;
}

namespace Veltrane {

class ComicPageManager;

// What the four panel components share: the three triggers that send the panel to waiting,
// started and ended (each request first resets all three, so the last one in a frame wins),
// the animator's speed for pause and resume, and the four entry points that the panel's
// animation markers call. An entry point writes "<object> Notifying On..." and reports to
// the page sequencer first; a panel type's own handling comes after the report.
class ComicPanelBase : public Platform::Component, public IComicPanel {
  public:
    std::string waitTrigger = "Wait";
    std::string startTrigger = "Start";
    std::string endTrigger = "End";

    // Creation callback: runs InitialSetup.
    void Awake() override;
    // Takes the animator of the panel's own object.
    virtual void InitialSetup();

    void SetPanelIndex(int index) override;
    void GoToWait() override;
    void GoToStart() override;
    void GoToEnd() override;
    void PausePanel() override;
    void ResumePanel() override;
    void OnWait() override;
    void OnStart() override;
    void OnPreEnd() override;
    void OnEnd() override;

    int PanelIndex() const { return panelIndex; }

  protected:
    void ResetTriggers();
    void SetPanelTrigger(const std::string& trigger);
    void SetSpeed(float speed);
    // The log line, then the report to the sequencer (skipped when there is none).
    void Report(std::string_view what, void (ComicPageManager::*notify)(int));
    // The animator, taken from the own object when set-up has not run yet.
    Platform::Animator& Anim();

    Platform::Ref<Platform::Animator> animController;
    int panelIndex = -1;
};

}  // namespace Veltrane
