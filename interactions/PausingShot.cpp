#include "interactions/PausingShot.h"

#include "interactions/InteractionSupport.h"

namespace VEL::Interactables {

void PausingShot::OnStart() {
    SetElementsOn(true);
    if (pauseTimelineOnInteraction) Support::PauseTimeline();
}

void PausingShot::OnEnd() {
    SetElementsOn(false);
    // The call belongs to the director: it is dropped if the chapter is gone by then.
    if (pauseTimelineOnInteraction) Support::ResumeTimelineAfter(timelineResumeDelay);
}

}  // namespace VEL::Interactables
