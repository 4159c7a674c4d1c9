/*
 * Hands the interactable flag to the elements before touching the timeline; whoever calls OnEnd
 * clears the flag first, since OnEnd only applies it.
 */
#include "cinematic/PausingShot.h"

#include "cinematic/CinematicSupport.h"

namespace VeltraneCinematic {

void PausingShot::StartInteraction() {
    IsInteractable = true;
    OnStart();
}

void PausingShot::OnStart() {
    ApplyInteractability();
    if (pauseTimelineOnInteraction) Support::PauseTimeline();
}

void PausingShot::OnEnd() {
    ApplyInteractability();
    if (pauseTimelineOnInteraction) Support::ResumeTimelineAfter(timelineResumeDelay);
}

}  // namespace VeltraneCinematic
