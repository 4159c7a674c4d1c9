#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace VEL::UI {

// The cross-check record screen: switches between its two panels on request and holds the
// chapter while the reader looks at it.
class RecordCrosscheckAnimator : public Platform::Component {
  public:
    Platform::Ref<Platform::GameObject> whatsUpPanel;
    Platform::Ref<Platform::GameObject> goPayPanel;
    Platform::Ref<Platform::GameObject> closeButton;
    bool initialWhatsUpPanelDisplay = true;
    bool initialGoPayPanelDisplay = false;
    bool initialCloseButtonDisplay = false;

    void Awake() override { InitialSetup(); }

    void InitialSetup();
    void OpenGoPayPanel();
    void OpenWhatsUpPanel();
    // Disables the control panel and pauses the chapter.
    void StartAnimation();
    // Gives the controls back and resumes the chapter.
    void EndAnimation();
};

}  // namespace VEL::UI
