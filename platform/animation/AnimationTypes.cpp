/*
 * Describes Animator, Timeline and the wrap mode enum to the type registry, with the fields that
 * can be set and the operations that can be called by name. The trigger operations each take one
 * string.
 */
#include <string>

#include "platform/animation/Animator.h"
#include "platform/animation/Timeline.h"
#include "platform/core/TypeRegistry.h"

namespace Platform {

void RegisterAnimationTypes(TypeRegistry& registry) {
    registry.Enum<DirectorWrapMode>("DirectorWrapMode", {{"Hold", 0}, {"Loop", 1}, {"None", 2}});

    registry.Component<Animator>("Animator")
        .Menu("Miscellaneous/Animator")
        .Field(&Animator::controller, "controller")
        .Field(&Animator::speed, "speed")
        .Op<const std::string&>("SetTrigger", &Animator::SetTrigger)
        .Op<const std::string&>("ResetTrigger", &Animator::ResetTrigger);

    // The timeline field is needed, whereas an Animator may go without a controller.
    registry.Component<Timeline>("Timeline")
        .Menu("Timeline/Playable Director")
        .Field(&Timeline::timeline, "timeline")
        .Needed()
        .Field(&Timeline::playOnAwake, "playOnAwake")
        .Field(&Timeline::wrapMode, "wrapMode")
        .Op("Play", &Timeline::Play)
        .Op("Pause", &Timeline::Pause)
        .Op("Resume", &Timeline::Resume);
}

}  // namespace Platform
