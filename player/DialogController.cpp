/*
 * Holds the chapter from a PauseForDialog call until the primary button is pressed, using one flag
 * that Update polls.
 */
#include "player/DialogController.h"

#include "platform/core/Engine.h"
#include "player/ChapterDirector.h"
#include "player/ComicControlPanel.h"

namespace VEL::UI {

using Managers::ChapterDirector;

void DialogController::Awake() {
    isPausedForDialog = false;
}

void DialogController::PauseForDialog() {
    isPausedForDialog = true;
    if (ComicControlPanel::reference) ComicControlPanel::reference->DisableControls();
    // Must come after DisableControls, which resumes the timeline itself if the panel is at a
    // dialog stop.
    if (ChapterDirector::reference) ChapterDirector::reference->PauseTimeline();
}

void DialogController::Update() {
    if (!isPausedForDialog || !engine().input().GetMouseButtonDown(0)) return;
    isPausedForDialog = false;
    if (ComicControlPanel::reference) ComicControlPanel::reference->EnableControls();
    if (ChapterDirector::reference) ChapterDirector::reference->ResumeTimeline();
}

}  // namespace VEL::UI
