/*
 * Toggles between pause and play on the back key, switching the display and the chapter's timeline
 * together. isPaused records only this component's own toggles; a pause made elsewhere does not
 * change it.
 */
#include "player/BackButtonPause.h"

#include "platform/core/Engine.h"
#include "player/ChapterDirector.h"
#include "player/SceneChecks.h"

namespace VEL::Utility {

using Managers::ChapterDirector;

void BackButtonPause::Awake() {
    uiDisplay->SetActive(false);
}

void BackButtonPause::Update() {
    // Without a director the press is ignored entirely, so the display never appears over a
    // timeline that was not paused.
    if (!engine().input().BackKeyDown() || !ChapterDirector::reference) return;
    if (isPaused) {
        uiDisplay->SetActive(false);
        ChapterDirector::reference->ResumeTimeline();
    } else {
        uiDisplay->SetActive(true);
        ChapterDirector::reference->PauseTimeline();
    }
    isPaused = !isPaused;
}

}  // namespace VEL::Utility

namespace VEL::Utility {

void BackButtonPause::CheckScene(Platform::CheckContext& context) const {
    Checks::Required(context, "uiDisplay", uiDisplay);
}

}  // namespace VEL::Utility
