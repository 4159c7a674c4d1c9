/*
 * Switches the visibility of two panels and a close button that appears with goPayPanel; holding
 * and releasing the chapter are separate calls, which neither Open method makes.
 */
#include "effects/RecordCrosscheckAnimator.h"

#include "effects/RecordScreenSteps.h"

namespace VEL::UI {

void RecordCrosscheckAnimator::InitialSetup() {
    whatsUpPanel->SetActive(initialWhatsUpPanelDisplay);
    goPayPanel->SetActive(initialGoPayPanelDisplay);
    closeButton->SetActive(initialCloseButtonDisplay);
}

void RecordCrosscheckAnimator::OpenGoPayPanel() {
    whatsUpPanel->SetActive(false);
    goPayPanel->SetActive(true);
    closeButton->SetActive(true);
}

void RecordCrosscheckAnimator::OpenWhatsUpPanel() {
    whatsUpPanel->SetActive(true);
    goPayPanel->SetActive(false);
    closeButton->SetActive(false);
}

void RecordCrosscheckAnimator::StartAnimation() {
    Effects::RecordScreen::HoldChapter();
}

// Must follow StartAnimation() at some point, because nothing else in this class ends the hold.
void RecordCrosscheckAnimator::EndAnimation() {
    Effects::RecordScreen::EnableControls();
    Effects::RecordScreen::ResumeTimeline();
}

}  // namespace VEL::UI
