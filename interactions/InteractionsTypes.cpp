/*
 * Describes the branch, reveal and slide interactions and their elements to the type registry:
 * names, menu entries, fields, required components and callable operations. One function per
 * interaction builds its types, and two templates add the parts that several types share. The
 * registered names are strings apart from the C++ identifiers, so renaming a member does not
 * rename its entry. Qualifiers such as Needed, Range and ArgRange come right after the entry they
 * belong to, so keep them together when reordering a chain.
 */
#include "interactions/InteractionsTypes.h"

#include "interactions/InteractionBranch.h"
#include "interactions/InteractionBranchElement.h"
#include "interactions/InteractionReveal.h"
#include "interactions/InteractionRevealElementDrag.h"
#include "interactions/InteractionRevealElementGoal.h"
#include "interactions/InteractionSlide.h"
#include "interactions/InteractionSlideElementDrag.h"
#include "interactions/InteractionSlideElementGoal.h"
#include "platform/core/TypeRegistry.h"
#include "platform/media/AudioSource.h"
#include "platform/media/ParticleSystem.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/ui/Button.h"

using namespace VEL::Interactables;

namespace {

// The operations of IInteractableShot, the same on every interaction.
template <class T>
void ShotOperations(Platform::TypeBuilder<T>& type) {
    // OnStart and OnEnd are inherited from PausingShot by the reveal and slide types, while
    // InteractionBranch declares its own. Naming them through T finds the right one in each case,
    // and since they are virtual, a call through the pointer still reaches an override.
    type.Op("StartInteraction", &T::StartInteraction)
        .Op("EndInteraction", &T::EndInteraction)
        .Op("OnStart", &T::OnStart)
        .Op("OnEnd", &T::OnEnd);
}

// Registers the branch controller and its tap element. Only the configuration is listed as fields;
// isInteractable and selectedBranch are run-time state and stay out.
void RegisterBranch(Platform::TypeRegistry& registry) {
    auto branch = registry.Component<InteractionBranch>("VEL.Interactables.InteractionBranch");
    branch.Menu("VEL/Interactions/Branch/Interaction")
        .Group("Interaction Elements")
        .Field(&InteractionBranch::branchOneElement, "branchOneElement")
        .Needed()
        .Field(&InteractionBranch::branchTwoElement, "branchTwoElement")
        .Needed()
        .Group("Timeline Settings")
        .Field(&InteractionBranch::pauseTimeline, "pauseTimeline")
        .Field(&InteractionBranch::branchOneJumpTime, "branchOneJumpTime")
        .Field(&InteractionBranch::branchTwoJumpTime, "branchTwoJumpTime")
        .Field(&InteractionBranch::branchOneForcedJump, "branchOneForcedJump")
        .Field(&InteractionBranch::branchTwoForcedJump, "branchTwoForcedJump");
    // The builder is a named variable because ShotOperations takes a non-const reference, which
    // cannot bind to a temporary.
    ShotOperations(branch);
    // TapAction passes its number unchanged to SelectBranch, so both operations carry a range; a
    // change to the set of branches has to reach both.
    branch.Op("SelectBranch", &InteractionBranch::SelectBranch)
        .ArgRange(&InteractionBranch::BranchRange)
        .Check(&InteractionBranch::CheckScene);

    // The button is required because the element's Awake uses it without testing for null. The
    // controller handle is declared as held, not as a field, since it is filled through
    // SetInteractionObject; the text says when that happens.
    registry.Component<InteractionBranchElement>("VEL.Interactables.InteractionBranchElement")
        .Held(&InteractionBranchElement::Controller, "interactionController",
              "when the VEL.Interactables.InteractionBranch that lists this element among its "
              "elements is set up")
        .Menu("VEL/Interactions/Branch/UI Tap Element")
        .Requires<Platform::Button>()
        .Op("SetInteractionObject", &InteractionBranchElement::SetInteractionObject)
        .Op("SetInteractibility", &InteractionBranchElement::SetInteractibility)
        .Op("TapAction", &InteractionBranchElement::TapAction)
        .ArgRange(&InteractionBranchElement::BranchRange);
}

// The fields and operations both goal element types share.
template <class Goal>
void GoalElement(Platform::TypeBuilder<Goal> goal) {
    // The template keyword is needed because the builder's type depends on Goal; without it the
    // angle bracket would be parsed as a less-than sign. The collider range starts at 0 because
    // the value becomes the capacity of the result list in Awake, where a negative one would give
    // an empty list.
    goal.template Requires<Platform::Rigidbody2D>()
        .Group("Collision Settings")
        .Field(&Goal::contactFilter, "contactFilter")
        .Field(&Goal::maxExpectedColliders, "maxExpectedColliders")
        .Range(0, Platform::kMaxOverlapResults)
        .Group("Rigidbody Settings")
        .Field(&Goal::autoSetupRigidbody, "autoSetupRigidbody")
        .Group("Effect Settings")
        .Field(&Goal::endParticleEffect, "endParticleEffect")
        .Op("SetInteractionObject", &Goal::SetInteractionObject)
        .Op("SetInteractibility", &Goal::SetInteractibility)
        .Held(&Goal::Controller, "interactionController",
              "when the interaction that lists this goal among its goal elements is set up");
}

// Registers the reveal controller, its covering pictures and its goals. The goal counters are left
// out of the fields because Start derives them from the goalElements list. The resume delay is in
// seconds and matters only when pauseTimelineOnInteraction is set.
void RegisterReveal(Platform::TypeRegistry& registry) {
    auto reveal = registry.Component<InteractionReveal>("VEL.Interactables.InteractionReveal");
    reveal.Menu("VEL/Interactions/Reveal/Interaction")
        .Group("Interaction Elements")
        .Field(&InteractionReveal::goalElements, "goalElements")
        .Needed()
        .Field(&InteractionReveal::dragElements, "dragElements")
        .Needed()
        .Group("Timeline Settings")
        .Field(&InteractionReveal::pauseTimelineOnInteraction, "pauseTimelineOnInteraction")
        .Field(&InteractionReveal::timelineResumeDelay, "timelineResumeDelay")
        .Range(0, 10);
    ShotOperations(reveal);

    using Drag = InteractionRevealElementDrag;
    // SetInteractibility and ResetElement are not declared in this drag class; they come from its
    // base, DragElementCore.
    registry.Component<Drag>("VEL.Interactables.InteractionRevealElementDrag")
        .Menu("VEL/Interactions/Reveal/Drag Element")
        .Requires<Platform::Rigidbody2D>()
        .Group("Rigidbody Settings")
        .Field(&Drag::autoSetupRigidbody, "autoSetupRigidbody")
        .Group("Audio Settings")
        .Field(&Drag::enableDragAudio, "enableDragAudio")
        .Field(&Drag::dragSFX, "dragSFX")
        .Field(&Drag::dragMagnitudeToCheck, "dragMagnitudeToCheck")
        .Op("SetInteractibility", &Drag::SetInteractibility)
        .Op("ResetElement", &Drag::ResetElement);

    // GoalElement takes its builder by value, so the result of this chain can be passed directly,
    // and Goal is deduced from it.
    GoalElement(registry
                    .Component<InteractionRevealElementGoal>(
                        "VEL.Interactables.InteractionRevealElementGoal")
                    .Menu("VEL/Interactions/Reveal/Goal Element"));
}

// Registers the slide controller, its dragged element and its goal. Unlike the reveal lists,
// goalElement and dragElement are single references, and CheckScene requires both.
void RegisterSlide(Platform::TypeRegistry& registry) {
    auto slide = registry.Component<InteractionSlide>("VEL.Interactables.InteractionSlide");
    slide.Menu("VEL/Interactions/Slide/Interaction")
        .Group("Interaction Elements")
        .Field(&InteractionSlide::goalElement, "goalElement")
        .Needed()
        .Field(&InteractionSlide::dragElement, "dragElement")
        .Needed()
        .Group("Timeline Settings")
        .Field(&InteractionSlide::pauseTimelineOnInteraction, "pauseTimelineOnInteraction")
        .Field(&InteractionSlide::timelineResumeDelay, "timelineResumeDelay")
        .Range(0, 10)
        .Check(&InteractionSlide::CheckScene);
    ShotOperations(slide);

    using Drag = InteractionSlideElementDrag;
    registry.Component<Drag>("VEL.Interactables.InteractionSlideElementDrag")
        .Menu("VEL/Interactions/Slide/Drag Element")
        .Requires<Platform::Rigidbody2D>()
        .Group("Slide Settings")
        .Field(&Drag::slideVertical, "slideVertical")
        .Field(&Drag::slideHorizontal, "slideHorizontal")
        .Group("Rigidbody Settings")
        .Field(&Drag::autoSetupRigidbody, "autoSetupRigidbody")
        .Op("SetInteractibility", &Drag::SetInteractibility)
        .Op("ResetElement", &Drag::ResetElement);

    GoalElement(
        registry
            .Component<InteractionSlideElementGoal>("VEL.Interactables.InteractionSlideElementGoal")
            .Menu("VEL/Interactions/Slide/Goal Element"));
}

}  // namespace

// The helpers above sit in an unnamed namespace and cannot be called from other source files, so a
// registration function added there takes effect only once it is called here.
void RegisterInteractionsTypes(Platform::TypeRegistry& registry) {
    RegisterBranch(registry);
    RegisterReveal(registry);
    RegisterSlide(registry);
}
