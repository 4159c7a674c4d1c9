#pragma once

#include "platform/animation/Timeline.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Platform {
class CheckContext;
}  // namespace Platform

namespace VeltraneCinematic {

// The page scene's owner of its timeline: pause, resume, an ordinary jump that a preceding
// forced jump swallows once, and a forced jump that always moves the playhead and leaves
// the timeline playing. One per page scene; the next page's director takes over.
class ComicDirector : public Platform::Component {
  public:
    static inline Platform::Ref<ComicDirector> reference;

    Platform::Ref<Platform::Timeline> director;

    void Awake() override;

    void InitialSetup();
    void PauseTimeline();
    // Also run as a delayed call by name ("ResumeTimeline") from the interactions.
    void ResumeTimeline();
    void JumpToTime(float secs);
    void JumpToTimeForced(float secs);

    void CheckScene(Platform::CheckContext& context) const;

    bool IsJumpAllowed() const { return jumps.Forced(); }

  private:
    Platform::TimelineJumps jumps;
};

}  // namespace VeltraneCinematic
