// Small helpers the chapter interactions share: the optional control panel, the director's
// timeline.
#pragma once

#include "player/ChapterDirector.h"
#include "player/ComicControlPanel.h"

namespace VEL::Interactables::Support {

// Takes the reader's controls away; a scene without a control panel is left alone.
inline void DisableControls() {
    if (UI::ComicControlPanel::reference) UI::ComicControlPanel::reference->DisableControls();
}

inline void EnableControls() {
    if (UI::ComicControlPanel::reference) UI::ComicControlPanel::reference->EnableControls();
}

// The director is assumed present in a chapter scene: without one these raise a missing
// reference, which the engine reports as one error line.
inline void PauseTimeline() {
    Managers::ChapterDirector::reference->PauseTimeline();
}

inline void ResumeTimeline() {
    Managers::ChapterDirector::reference->ResumeTimeline();
}

// The director resumes the timeline `delay` seconds from now; the call is dropped when the
// director's scene is gone by then.
inline void ResumeTimelineAfter(float delay) {
    Managers::ChapterDirector::reference->Invoke("ResumeTimeline", delay);
}

}  // namespace VEL::Interactables::Support
