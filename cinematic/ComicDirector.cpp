/*
 * Forwards pause, resume and jump requests to the page's timeline. Both kinds of jump go through
 * the one jumps member, which carries the forced-jump state from call to call, so a seek made
 * directly on director would bypass that rule.
 */
#include "cinematic/ComicDirector.h"

#include "cinematic/CinematicChecks.h"
#include "platform/animation/Timeline.h"
#include "platform/core/Engine.h"
#include "platform/core/Singleton.h"

namespace VeltraneCinematic {

void ComicDirector::Awake() {
    Platform::ClaimSingleton(reference, *this, Platform::SingletonLife::Scene);
}

void ComicDirector::InitialSetup() {}

void ComicDirector::PauseTimeline() {
    director->Pause();
}

void ComicDirector::ResumeTimeline() {
    director->Resume();
}

void ComicDirector::JumpToTime(float secs) {
    jumps.Jump(director, secs);
}

void ComicDirector::JumpToTimeForced(float secs) {
    jumps.JumpForced(director, secs);
}

void ComicDirector::CheckScene(Platform::CheckContext& context) const {
    Checks::Required(context, "director", director);
}

}  // namespace VeltraneCinematic
