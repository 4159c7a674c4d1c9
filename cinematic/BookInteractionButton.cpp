/*
 * Looks up the button once at Awake, then compares the book's page with the chosen one on every
 * update.
 */
#include "cinematic/BookInteractionButton.h"

#include "cinematic/CinematicChecks.h"
#include "platform/core/GameObject.h"
#include "platform/media/PageCurlBook.h"
#include "platform/ui/Button.h"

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
    // Assigned every frame, so a value set elsewhere lasts only until the next update.
    buttonControl->interactable = bookController->currentPage == pageNumToCheck;
}

void BookInteractionButton::CheckScene(Platform::CheckContext& context) const {
    Checks::Required(context, "bookController", bookController);
}

}  // namespace VeltraneCinematic
