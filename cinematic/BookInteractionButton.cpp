#include "cinematic/BookInteractionButton.h"

#include "cinematic/CinematicChecks.h"
#include "platform/Button.h"
#include "platform/GameObject.h"
#include "platform/PageCurlBook.h"

namespace VeltraneCinematic {

void BookInteractionButton::Awake() {
    InitialSetup();
}

void BookInteractionButton::Update() {
    CheckPage();
}

void BookInteractionButton::InitialSetup() {
    buttonControl = GetComponent<Platform::Button>();
}

void BookInteractionButton::CheckPage() {
    buttonControl->interactable = bookController->currentPage == pageNumToCheck;
}

void BookInteractionButton::CheckScene(Platform::CheckContext& context) const {
    Checks::Required(context, "bookController", bookController);
}

}  // namespace VeltraneCinematic
