#include "player/ChapterDirector.h"

#include "platform/animation/Timeline.h"
#include "platform/core/Engine.h"
#include "platform/core/Singleton.h"
#include "player/SceneChecks.h"

namespace VEL::Managers {

void ChapterDirector::Awake() {
    Platform::ClaimSingleton(reference, *this, Platform::SingletonLife::Scene);
}

void ChapterDirector::PauseTimeline() {
    chapterDirector->Pause();
}

void ChapterDirector::ResumeTimeline() {
    chapterDirector->Resume();
}

void ChapterDirector::JumpToTime(float secs) {
    // The first ordinary jump after a forced one is swallowed.
    if (!isJumpAllowed) chapterDirector->SetTime(static_cast<double>(secs));
    isJumpAllowed = false;
}

void ChapterDirector::JumpToTimeForced(float secs) {
    chapterDirector->Pause();
    isJumpAllowed = true;
    chapterDirector->SetTime(static_cast<double>(secs));
    chapterDirector->Resume();
}

double ChapterDirector::GetCurrentTime() const {
    return chapterDirector->time();
}

}  // namespace VEL::Managers

namespace VEL::Managers {

void ChapterDirector::CheckScene(Platform::CheckContext& context) const {
    Checks::Required(context, "chapterDirector", chapterDirector);
}

}  // namespace VEL::Managers
