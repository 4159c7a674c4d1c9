#pragma once

#include "platform/animation/Timeline.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Platform {
class CheckContext;
}  // namespace Platform

namespace VEL::Managers {

// The chapter scene's single access point to its timeline player: pause, resume, the
// playback time, an ordinary jump that a preceding forced jump swallows once, and a forced
// jump that always moves the playhead. One per chapter scene.
class ChapterDirector : public Platform::Component {
  public:
    static inline Platform::Ref<ChapterDirector> reference;

    Platform::Ref<Platform::Timeline> chapterDirector;

    void Awake() override;

    void PauseTimeline();
    // Also run as a delayed call by name ("ResumeTimeline") from the interactions.
    void ResumeTimeline();
    void JumpToTime(float secs);
    void JumpToTimeForced(float secs);
    double GetCurrentTime() const;

    void CheckScene(Platform::CheckContext& context) const;

  private:
    Platform::TimelineJumps jumps;
};

}  // namespace VEL::Managers
