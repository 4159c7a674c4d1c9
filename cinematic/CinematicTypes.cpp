/*
 * Describes the cinematic components to the type registry: type name, menu entry, editable fields,
 * named operations and scene checks. RegisterCinematicTypes is the entry point and runs four group
 * functions, and small templates add the entries that several types have in common. Within a
 * chain, calls such as Needed, Range, ArgRange and WhenCalled qualify the Field or Op just before
 * them, so the order of the calls carries meaning. Field and operation names are plain strings
 * that the compiler cannot compare with the members, so a renamed member needs its string checked
 * by hand.
 */
#include "cinematic/CinematicTypes.h"

#include "cinematic/BookInteractionButton.h"
#include "cinematic/BranchUITapElement.h"
#include "cinematic/ChapterFaderController.h"
#include "cinematic/ComicBook.h"
#include "cinematic/ComicDirector.h"
#include "cinematic/ElementRevealDrag.h"
#include "cinematic/ElementRevealGoal.h"
#include "cinematic/ElementSlideDrag.h"
#include "cinematic/ElementSlideGoal.h"
#include "cinematic/InteractionBranch.h"
#include "cinematic/InteractionReveal.h"
#include "cinematic/InteractionSlide.h"
#include "cinematic/InteractionUITap.h"
#include "cinematic/MainMenuManager.h"
#include "cinematic/MusicManager.h"
#include "cinematic/TimelineLooper.h"
#include "cinematic/UITapElement.h"
#include "platform/animation/Timeline.h"
#include "platform/core/TypeRegistry.h"
#include "platform/media/AudioSource.h"
#include "platform/media/PageCurlBook.h"
#include "platform/media/ParticleSystem.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/ui/Button.h"

using namespace VeltraneCinematic;

namespace {

// The operations of IInteractableShot, the same on every interaction.
template <class T>
void ShotOperations(Platform::TypeBuilder<T>& type) {
    // The members are found by name at compile time, so T needs no particular base class here; a
    // type that lacks one of the four does not compile.
    type.Op("StartInteraction", &T::StartInteraction)
        .Op("EndInteraction", &T::EndInteraction)
        .Op("OnStart", &T::OnStart)
        .Op("OnEnd", &T::OnEnd);
}

void RegisterManagers(Platform::TypeRegistry& registry) {
    // The true passed to Single goes with SingletonLife::KeptAlive in ComicBook::Awake, just as
    // the director's false goes with SingletonLife::Scene; change flag and Awake together.
    // WhenCalled ties CheckMenuPage to OpenNextPage, the one page operation that can load the menu
    // scene, so a book that nothing advances does not need a valid menuPageName.
    registry.Component<ComicBook>("VeltraneCinematic.ComicBook")
        .Single(ComicBook::reference, true)
        .Menu("Comics (Cinematic)/Managers/Comic Book")
        .Group("Comic Book Params")
        .Field(&ComicBook::pageNames, "pageNames")
        .Group("Configuration")
        .Field(&ComicBook::autoConfigNames, "autoConfigNames")
        .Field(&ComicBook::basePageName, "basePageName")
        .Field(&ComicBook::menuPageName, "menuPageName")
        .Op("InitialSetup", &ComicBook::InitialSetup)
        .Op("OpenNextPage", &ComicBook::OpenNextPage)
        .WhenCalled(&ComicBook::CheckMenuPage)
        .Op("OpenPrevPage", &ComicBook::OpenPrevPage)
        .Validate(&ComicBook::OnValidate)
        .Check(&ComicBook::CheckScene);

    // The string "ResumeTimeline" is also what Support::ResumeTimelineAfter passes to Invoke for
    // its delayed call, so the two must stay the same. The director field is Needed because
    // PauseTimeline and ResumeTimeline use it without a null test.
    registry.Component<ComicDirector>("VeltraneCinematic.ComicDirector")
        .Single(ComicDirector::reference, false)
        .Group("Timeline Settings")
        .Field(&ComicDirector::director, "director")
        .Needed()
        .Op("InitialSetup", &ComicDirector::InitialSetup)
        .Op("PauseTimeline", &ComicDirector::PauseTimeline)
        .Op("ResumeTimeline", &ComicDirector::ResumeTimeline)
        .Op("JumpToTime", &ComicDirector::JumpToTime)
        .Op("JumpToTimeForced", &ComicDirector::JumpToTimeForced)
        .Check(&ComicDirector::CheckScene);

    // Reaches names the operation on another component that GotoNextPage leads to, which links
    // this component to the CheckMenuPage condition on the book. Its string has to match the one
    // given to Op for ComicBook::OpenNextPage.
    registry.Component<ChapterFaderController>("VeltraneCinematic.ChapterFaderController")
        .Menu("Comics (Cinematic)/Utility/Chapter Change")
        .Group("Open Settings")
        .Field(&ChapterFaderController::openPageDiscrete, "openPageDiscrete")
        .Op("GotoNextPage", &ChapterFaderController::GotoNextPage)
        .Reaches<ComicBook>("OpenNextPage");

    registry.Component<TimelineLooper>("VeltraneCinematic.TimelineLooper")
        .Menu("Comics (Cinematic)/Utility/Timeline Jump")
        .Group("Jump Time")
        .Field(&TimelineLooper::jumpTime, "jumpTime")
        .Op("TimelineJump", &TimelineLooper::TimelineJump);

    registry.Component<MainMenuManager>("VeltraneCinematic.MainMenuManager")
        .Group("Page Number To Open")
        .Field(&MainMenuManager::pageNumToOpen, "pageNumToOpen")
        .Op("PlayButtonPress", &MainMenuManager::PlayButtonPress);

    // The Button is declared through Requires, as a companion component, while bookController is a
    // reference that has to be filled in and is therefore a Needed field.
    registry.Component<BookInteractionButton>("VeltraneCinematic.BookInteractionButton")
        .Requires<Platform::Button>()
        .Group("Book")
        .Field(&BookInteractionButton::bookController, "bookController")
        .Needed()
        .Group("Settings")
        .Field(&BookInteractionButton::pageNumToCheck, "pageNumToCheck")
        .Op("InitialSetup", &BookInteractionButton::InitialSetup)
        .Op("CheckPage", &BookInteractionButton::CheckPage)
        .Check(&BookInteractionButton::CheckScene);
}

// Each interaction is registered next to the element type it works with. The interaction's Needed
// fields lead to its elements; the way back is the element's Held handle, which is filled during
// set-up and not by hand.
void RegisterTapInteractions(Platform::TypeRegistry& registry) {
    // The builder is kept in a variable because ShotOperations takes it by non-const reference and
    // further entries are added after that call.
    auto branch = registry.Component<InteractionBranch>("VeltraneCinematic.InteractionBranch");
    branch.Menu("Comics (Cinematic)/Interactions/Branch Interaction/Interaction")
        .Group("Interaction Elements")
        .Field(&InteractionBranch::branchOneElement, "branchOneElement")
        .Needed()
        .Field(&InteractionBranch::branchTwoElement, "branchTwoElement")
        .Needed()
        .Group("Timeline Settings")
        .Field(&InteractionBranch::branchOneJumpTime, "branchOneJumpTime")
        .Field(&InteractionBranch::branchTwoJumpTime, "branchTwoJumpTime");
    ShotOperations(branch);
    // ArgRange applies BranchRange to SelectBranch only. BranchUITapElement::TapAction has a range
    // of its own, so a change in the number of branches concerns both.
    branch.Op("InitialSetup", &InteractionBranch::InitialSetup)
        .Op("SetElementsInteractableObject", &InteractionBranch::SetElementsInteractableObject)
        .Op("SetElementsInteractibility", &InteractionBranch::SetElementsInteractibility)
        .Op("SelectBranch", &InteractionBranch::SelectBranch)
        .ArgRange(&InteractionBranch::BranchRange);

    // Held describes a handle that is not an editable field. Its text says when the handle gets
    // filled, for the error line about an empty one, so it has to be kept in step with the set-up
    // code of the interaction.
    registry.Component<BranchUITapElement>("VeltraneCinematic.BranchUITapElement")
        .Held(&BranchUITapElement::Controller, "interactionController",
              "when the VeltraneCinematic.InteractionBranch that lists this element among its "
              "elements is set up")
        .Menu("Comics (Cinematic)/Interactions/Branch Interaction/UI Tap Element")
        .Requires<Platform::Button>()
        .Op("InitialSetup", &BranchUITapElement::InitialSetup)
        .Op("SetInteractionObject", &BranchUITapElement::SetInteractionObject)
        .Op("SetInteractibility", &BranchUITapElement::SetInteractibility)
        .Op("TapAction", &BranchUITapElement::TapAction)
        .ArgRange(&BranchUITapElement::BranchRange);

    auto tap = registry.Component<InteractionUITap>("VeltraneCinematic.InteractionUITap");
    // Range(0, 10) limits timelineResumeDelay alone, not the switch before it. The reveal and
    // slide interactions repeat the same limits, so change all three to keep them uniform.
    tap.Menu("Comics (Cinematic)/Interactions/UI Tap Interaction/Interaction")
        .Group("Tap Elements")
        .Field(&InteractionUITap::tapElements, "tapElements")
        .Needed()
        .Group("Timeline Settings")
        .Field(&InteractionUITap::pauseTimelineOnInteraction, "pauseTimelineOnInteraction")
        .Field(&InteractionUITap::timelineResumeDelay, "timelineResumeDelay")
        .Range(0, 10);
    ShotOperations(tap);
    tap.Op("InitialSetup", &InteractionUITap::InitialSetup)
        .Op("SetElementsInteractableObject", &InteractionUITap::SetElementsInteractableObject)
        .Op("SetElementsInteractibility", &InteractionUITap::SetElementsInteractibility);

    // Unlike the branch element, TapAction has no ArgRange here, since a plain tap does not choose
    // between branches.
    registry.Component<UITapElement>("VeltraneCinematic.UITapElement")
        .Held(&UITapElement::Controller, "interactionController",
              "when the VeltraneCinematic.InteractionUITap that lists this element among its "
              "elements is set up")
        .Menu("Comics (Cinematic)/Interactions/UI Tap Interaction/UI Tap Element")
        .Requires<Platform::Button>()
        .Op("InitialSetup", &UITapElement::InitialSetup)
        .Op("SetInteractionObject", &UITapElement::SetInteractionObject)
        .Op("SetInteractibility", &UITapElement::SetInteractibility)
        .Op("TapAction", &UITapElement::TapAction);
}

void RegisterMusic(Platform::TypeRegistry& registry) {
    // The music field is not marked Needed, unlike director or bookController, so this
    // registration does not demand a clip.
    registry.Component<MusicManager>("VeltraneCinematic.MusicManager")
        .Requires<Platform::AudioSource>()
        .Group("Music")
        .Field(&MusicManager::music, "music")
        .Group("Do Loop")
        .Field(&MusicManager::doLoop, "doLoop")
        .Op("InitialSetup", &MusicManager::InitialSetup)
        .Op("StartMusic", &MusicManager::StartMusic)
        .Op("StopMusic", &MusicManager::StopMusic);
}

// The fields and operations both goal element types share.
template <class Goal>
void GoalElement(Platform::TypeBuilder<Goal> goal) {
    // The template keyword is required because the type of goal depends on Goal; without it the <
    // after Requires would be read as less-than. The range keeps maxExpectedColliders between 0
    // and kMaxOverlapResults, and InitialSetup sizes the overlap buffer from it, so changing the
    // field later does not resize the buffer by itself. endParticleEffect is optional, as
    // HandleOverlap tests it before use.
    goal.template Requires<Platform::Rigidbody2D>()
        .Group("Collision Settings")
        .Field(&Goal::contactFilter, "contactFilter")
        .Field(&Goal::maxExpectedColliders, "maxExpectedColliders")
        .Range(0, Platform::kMaxOverlapResults)
        .Group("Rigidbody Settings")
        .Field(&Goal::autoSetupRigidbody, "autoSetupRigidbody")
        .Group("Effect Settings")
        .Field(&Goal::endParticleEffect, "endParticleEffect")
        .Op("InitialSetup", &Goal::InitialSetup)
        .Op("CheckOverlap", &Goal::CheckOverlap)
        .Op("HandleOverlap", &Goal::HandleOverlap)
        .Held(&Goal::Controller, "interactionController",
              "when the interaction that lists this goal among its goal elements is set up")
        .Op("SetInteractionObject", &Goal::SetInteractionObject)
        .Op("SetInteractibility", &Goal::SetInteractibility);
}

// The operations both drag element types share.
template <class Drag>
void DragOperations(Platform::TypeBuilder<Drag>& drag) {
    // The drag classes declare InitialSetup, SetOrigin and ResetPosition themselves and inherit
    // SetInteractibility and ResetElement from Platform::DragElementCore. A new drag type on that
    // base needs only the first three to use this helper.
    drag.Op("InitialSetup", &Drag::InitialSetup)
        .Op("SetOrigin", &Drag::SetOrigin)
        .Op("ResetPosition", &Drag::ResetPosition)
        .Op("SetInteractibility", &Drag::SetInteractibility)
        .Op("ResetElement", &Drag::ResetElement);
}

// The operations both drag interactions share.
template <class T>
void DragInteraction(Platform::TypeBuilder<T>& type) {
    ShotOperations(type);
    // The spelling here is SetElementsInteractability, while the branch and tap interactions have
    // SetElementsInteractibility. Each string follows its own class, so this helper does not fit
    // those two types.
    type.Op("InitialSetup", &T::InitialSetup)
        .Op("SetElementsInteractableObject", &T::SetElementsInteractableObject)
        .Op("SetElementsInteractability", &T::SetElementsInteractability);
}

// Reveal and slide follow the same sequence: interaction, drag element, goal element. The helpers
// supply the operations they share, while the drag fields stay written out because they differ:
// sound settings for the reveal, axis switches for the slide.
void RegisterDragInteractions(Platform::TypeRegistry& registry) {
    auto reveal = registry.Component<InteractionReveal>("VeltraneCinematic.InteractionReveal");
    reveal.Menu("Comics (Cinematic)/Interactions/Reveal Interaction/Interaction")
        .Group("Interaction Elements")
        .Field(&InteractionReveal::goalElements, "goalElements")
        .Needed()
        .Field(&InteractionReveal::dragElements, "dragElements")
        .Needed()
        .Group("Timeline Settings")
        .Field(&InteractionReveal::pauseTimelineOnInteraction, "pauseTimelineOnInteraction")
        .Field(&InteractionReveal::timelineResumeDelay, "timelineResumeDelay")
        .Range(0, 10);
    DragInteraction(reveal);

    // enableDragAudio is read twice, in InitialSetup to add the sound player and in OnDrag to
    // drive it, so it has to be set before set-up runs. dragMagnitudeToCheck is compared with a
    // squared length: for a step of 10 pixels enter 100.
    auto revealDrag = registry.Component<ElementRevealDrag>("VeltraneCinematic.ElementRevealDrag");
    revealDrag.Menu("Comics (Cinematic)/Interactions/Reveal Interaction/Drag Element")
        .Requires<Platform::Rigidbody2D>()
        .Group("Rigidbody Settings")
        .Field(&ElementRevealDrag::autoSetupRigidbody, "autoSetupRigidbody")
        .Group("Audio Settings")
        .Field(&ElementRevealDrag::enableDragAudio, "enableDragAudio")
        .Field(&ElementRevealDrag::dragSFX, "dragSFX")
        .Field(&ElementRevealDrag::dragMagnitudeToCheck, "dragMagnitudeToCheck");
    DragOperations(revealDrag);

    // GoalElement takes its builder by value, so the chain can be passed in directly without a
    // named variable. The menu path is set here because it differs between the two goal types.
    GoalElement(registry.Component<ElementRevealGoal>("VeltraneCinematic.ElementRevealGoal")
                    .Menu("Comics (Cinematic)/Interactions/Reveal Interaction/Goal Element"));

    auto slide = registry.Component<InteractionSlide>("VeltraneCinematic.InteractionSlide");
    slide.Menu("Comics (Cinematic)/Interactions/Slide Interaction/Interaction")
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
    DragInteraction(slide);

    // The two switches are independent: with slideHorizontal cleared and slideVertical set, the
    // element keeps its x from set-up and moves in y only.
    auto slideDrag = registry.Component<ElementSlideDrag>("VeltraneCinematic.ElementSlideDrag");
    slideDrag.Menu("Comics (Cinematic)/Interactions/Slide Interaction/Drag Element")
        .Requires<Platform::Rigidbody2D>()
        .Group("Slide Settings")
        .Field(&ElementSlideDrag::slideVertical, "slideVertical")
        .Field(&ElementSlideDrag::slideHorizontal, "slideHorizontal")
        .Group("Rigidbody Settings")
        .Field(&ElementSlideDrag::autoSetupRigidbody, "autoSetupRigidbody");
    DragOperations(slideDrag);

    GoalElement(registry.Component<ElementSlideGoal>("VeltraneCinematic.ElementSlideGoal")
                    .Menu("Comics (Cinematic)/Interactions/Slide Interaction/Goal Element"));
}

}  // namespace

// A new cinematic component has to be added to one of these four groups, or this call does not
// register it.
void RegisterCinematicTypes(Platform::TypeRegistry& registry) {
    RegisterManagers(registry);
    RegisterTapInteractions(registry);
    RegisterMusic(registry);
    RegisterDragInteractions(registry);
}
