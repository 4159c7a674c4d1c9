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
    if (!isJumpAllowed) director->SetTime(static_cast<double>(secs));
    isJumpAllowed = false;
}

void ComicDirector::JumpToTimeForced(float secs) {
    director->Pause();
    isJumpAllowed = true;
    director->SetTime(static_cast<double>(secs));
    director->Resume();
}

void ComicDirector::CheckScene(Platform::CheckContext& context) const {
    Checks::Required(context, "director", director);
}

}  // namespace VeltraneCinematic
