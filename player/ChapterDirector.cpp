/*
 * Forwards timeline control to one Timeline for the whole chapter scene. Awake claims the static
 * reference through which other components reach it; BackButtonPause and ChapterFader test that
 * reference before they use it.
 */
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
    // Both kinds of jump share the jumps object, which is how a forced jump can affect the next
    // ordinary one.
    jumps.Jump(chapterDirector, secs);
}

void ChapterDirector::JumpToTimeForced(float secs) {
    jumps.JumpForced(chapterDirector, secs);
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
