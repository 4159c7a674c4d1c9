/*
 * Describes the drag, reveal and tap interactions and the control overlay to the type registry.
 * Operations that several types share are kept in function templates; a registering function opens
 * a type, adds the fields peculiar to it and passes the builder on to the matching template. The
 * quoted names are plain strings apart from the C++ identifiers, so renaming a member leaves its
 * registered name as it was. Calls such as Needed and Range name no field, so their place in the
 * chain is all that ties them to the field before them.
 */
#include "page_player/PagePlayerInteractionTypes.h"

#include "page_player/ComicPanelInteractable.h"
#include "page_player/ComicsUIManager.h"
#include "page_player/DragInteraction.h"
#include "page_player/RevealInteraction.h"
#include "page_player/UITapElement.h"
#include "page_player/UITapInteraction.h"
#include "platform/core/TypeRegistry.h"
#include "platform/media/ParticleSystem.h"
#include "platform/ui/Button.h"

namespace {

using namespace Veltrane;
using Platform::Ref;

// The operations of IInteractionAction and of the coordinators' set-up.
template <class T>
void InteractionOps(Platform::TypeBuilder<T>& type) {
    // The builder's type depends on T, so the word template is needed before Op with an explicit
    // argument type; without it the angle bracket would parse as a comparison. Every member named
    // in this chain must exist in T, its own or inherited, or the instantiation for that
    // interaction does not compile. An operation added here therefore has to be added to the drag,
    // reveal and tap interactions alike.
    type.template Op<Ref<ComicPanelInteractable>>("SetComicPanel", &T::SetComicPanel)
        .Op("WaitInteraction", &T::WaitInteraction)
        .Op("StartInteraction", &T::StartInteraction)
        .Op("PauseInteraction", &T::PauseInteraction)
        .Op("ResumeInteraction", &T::ResumeInteraction)
        .Op("EndInteraction", &T::EndInteraction)
        .Op("ResetInteraction", &T::ResetInteraction)
        .Op("OnStart", &T::OnStart)
        .Op("OnEnd", &T::OnEnd)
        .Op("InitialSetup", &T::InitialSetup)
        .Op("SetElementsInteractionObject", &T::SetElementsInteractionObject)
        .Op("SetElementsInteractibility", &T::SetElementsInteractibility)
        .Held(&T::Panel, "panel",
              "when the Veltrane.ComicPanelInteractable whose interactions name this object is "
              "set up")
        .Check(&T::CheckScene);
}

// Holds the operations common to the drag elements of both interactions. RevealDragElement
// declares nothing itself, so for it these names resolve to inherited members, and a change to
// them in the base reaches both registrations.
template <class T>
void DragElementOps(Platform::TypeBuilder<T>& type) {
    type.Op("SetOrigin", &T::SetOrigin)
        .Op("ResetPosition", &T::ResetPosition)
        .template Op<bool>("SetInteractibility", &T::SetInteractibility)
        .Op("ResetElement", &T::ResetElement);
}

// T could be deduced from the builder but Interaction could not, so callers spell out both. Inside
// the body the bare name Interaction is the template parameter, while T::Interaction is the goal's
// own member handed to Held; the two are unrelated to the compiler.
template <class T, class Interaction>
void GoalOps(Platform::TypeBuilder<T>& type) {
    // The collision and particle fields are registered here and not by the callers, so a goal type
    // gets the same groups in the same order whichever interaction it serves.
    type.Group("Collision Settings")
        .Field(&T::contactFilter, "contactFilter")
        .Field(&T::maxExpectedColliders, "maxExpectedColliders")
        .Group("Particle Effects")
        .Field(&T::endParticleEffect, "endParticleEffect")
        .Op("InitialSetup", &T::InitialSetup)
        .Op("CheckOverlap", &T::CheckOverlap)
        .Op("HandleOverlap", &T::HandleOverlap)
        .template Op<Ref<Interaction>>("SetInteractionObject", &T::SetInteractionObject)
        .Held(&T::Interaction, "interaction",
              "when the interaction that lists this goal among its goalElements is set up")
        .template Op<bool>("SetInteractibility", &T::SetInteractibility)
        .Check(&T::CheckScene);
}

// Registers the coordinator first, then its drag element and its goal. The builders are kept in
// named locals because the shared templates take them by non-const reference and continue the
// chain on them.
void RegisterDragInteraction(Platform::TypeRegistry& registry) {
    auto interaction = registry.Component<DragInteraction>("Veltrane.DragInteraction")
                           .Menu("Comics/Interactions/Drag Interaction/Drag Interaction")
                           .Group("Interaction Elements")
                           .Field(&DragInteraction::goalElements, "goalElements")
                           .Field(&DragInteraction::dragElements, "dragElements");
    InteractionOps(interaction);

    // The drag limits and the gizmo settings belong to this element alone, so they are added here
    // before the shared operations. They must stay out of DragElementOps, which is also
    // instantiated for the reveal element.
    auto drag = registry.Component<DragDragElement>("Veltrane.DragDragElement")
                    .Menu("Comics/Interactions/Drag Interaction/Drag Drag Element")
                    .Group("Drag Settings")
                    .Field(&DragDragElement::maxDragX, "maxDragX")
                    .Field(&DragDragElement::maxDragY, "maxDragY")
                    .Group("Debug Settings")
                    .Field(&DragDragElement::showGizmos, "showGizmos")
                    .Field(&DragDragElement::gizmoSize, "gizmoSize");
    DragElementOps(drag);

    // No fields are added at this point; the goal's fields come from GoalOps.
    auto goal = registry.Component<DragGoalElement>("Veltrane.DragGoalElement")
                    .Menu("Comics/Interactions/Drag Interaction/Drag Goal Element");
    GoalOps<DragGoalElement, DragInteraction>(goal);
}

// Follows the same three steps as the drag interaction, with its own group label for the two
// element lists.
void RegisterRevealInteraction(Platform::TypeRegistry& registry) {
    auto interaction = registry.Component<RevealInteraction>("Veltrane.RevealInteraction")
                           .Menu("Comics/Interactions/Reveal Interaction/Reveal Interaction")
                           .Group("Reveal Elements")
                           .Field(&RevealInteraction::goalElements, "goalElements")
                           .Field(&RevealInteraction::dragElements, "dragElements");
    InteractionOps(interaction);

    // Only a menu entry is given before the shared operations, as this element adds no settings of
    // its own to the registration.
    auto drag = registry.Component<RevealDragElement>("Veltrane.RevealDragElement")
                    .Menu("Comics/Interactions/Reveal Interaction/Reveal Drag Element");
    DragElementOps(drag);

    auto goal = registry.Component<RevealGoalElement>("Veltrane.RevealGoalElement")
                    .Menu("Comics/Interactions/Reveal Interaction/Reveal Goal Element");
    // The second argument has to be the interaction whose Ref the goal's SetInteractionObject
    // accepts. RevealGoalElement takes a Ref to RevealInteraction, so naming DragInteraction here
    // would not match that parameter.
    GoalOps<RevealGoalElement, RevealInteraction>(goal);
}

// A tap interaction has one list, tapElements, where drag and reveal have separate goal and drag
// lists, so two types are registered here instead of three.
void RegisterTapInteraction(Platform::TypeRegistry& registry) {
    auto interaction = registry.Component<UITapInteraction>("Veltrane.UITapInteraction")
                           .Menu("Comics/Interactions/UI Tap Interaction/UI Tap Interaction")
                           .Group("Tap Elements")
                           .Field(&UITapInteraction::tapElements, "tapElements");
    InteractionOps(interaction);

    // This chain is written out in full because no other type shares it. The builder's type is
    // known here, so Op takes its argument type without the word template. The interaction is not
    // a field to fill in: it is declared through Held, whose text tells when the element receives
    // it.
    registry.Component<UITapElement>("Veltrane.UITapElement")
        .Held(&UITapElement::Interaction, "interaction",
              "when the Veltrane.UITapInteraction that lists this element among its elements is "
              "set up")
        .Menu("Comics/Interactions/UI Tap Interaction/UI Tap Element")
        .Requires<Platform::Button>()
        .Group("Particle Effects")
        .Field(&UITapElement::endParticleEffect, "endParticleEffect")
        .Op("InitialSetup", &UITapElement::InitialSetup)
        .Op<Ref<UITapInteraction>>("SetInteractionObject", &UITapElement::SetInteractionObject)
        .Op<bool>("SetInteractibility", &UITapElement::SetInteractibility)
        .Op("ResetElement", &UITapElement::ResetElement)
        .Op("TapAction", &UITapElement::TapAction);
}

void RegisterComicsUIManager(Platform::TypeRegistry& registry) {
    using M = ComicsUIManager;
    // Each reference under Control Objects is followed by its own Needed, so a new control that
    // must be present needs its own as well. Range applies to endPanelWaitTime, from 0 to 5, and
    // controlPanelShowMaxDuration has no such limit. The two checks differ in place:
    // CheckMenuScene is tied by WhenCalled to MenuNotificationYesPress, the operation just before
    // it, while CheckScene closes the chain for the component itself. Inserting an operation
    // between MenuNotificationYesPress and WhenCalled would move the first check to the wrong
    // operation.
    registry.Component<M>("Veltrane.ComicsUIManager")
        .Group("Control Objects")
        .Field(&M::controlPanelGO, "controlPanelGO")
        .Needed()
        .Field(&M::menuNotificationGO, "menuNotificationGO")
        .Needed()
        .Field(&M::pageEndPanelGO, "pageEndPanelGO")
        .Needed()
        .Field(&M::playButtonGO, "playButtonGO")
        .Needed()
        .Field(&M::pauseButtonGO, "pauseButtonGO")
        .Needed()
        .Field(&M::rewindButton, "rewindButton")
        .Needed()
        .Field(&M::forwardButton, "forwardButton")
        .Needed()
        .Field(&M::nextPageButton, "nextPageButton")
        .Needed()
        .Field(&M::prevPageButton, "prevPageButton")
        .Needed()
        .Group("Auto Hide Settings")
        .Field(&M::controlPanelShowMaxDuration, "controlPanelShowMaxDuration")
        .Group("End Control Settings")
        .Field(&M::endPanelWaitTime, "endPanelWaitTime")
        .Range(0, 5)
        .Group("Animation Params")
        .Field(&M::controlPanelShowParam, "controlPanelShowParam")
        .Field(&M::controlPanelHideParam, "controlPanelHideParam")
        .Field(&M::menuNotifShowParam, "menuNotifShowParam")
        .Field(&M::menuNotifHideParam, "menuNotifHideParam")
        .Field(&M::endPanelShowParam, "endPanelShowParam")
        .Field(&M::endPanelHideParam, "endPanelHideParam")
        .Op("MenuButtonPress", &M::MenuButtonPress)
        .Op("MenuNotificationYesPress", &M::MenuNotificationYesPress)
        .WhenCalled(&M::CheckMenuScene)
        .Op("MenuNotificationNoPress", &M::MenuNotificationNoPress)
        .Op("SettingsButtonPress", &M::SettingsButtonPress)
        .Op("PauseButtonPress", &M::PauseButtonPress)
        .Op("PlayButtonPress", &M::PlayButtonPress)
        .Op("RewindButtonPress", &M::RewindButtonPress)
        .Op("ForwardButtonPress", &M::ForwardButtonPress)
        .Op("NextPageButtonPress", &M::NextPageButtonPress)
        .Op("PrevPageButtonPress", &M::PrevPageButtonPress)
        .Op("OnComicNewPage", &M::OnComicNewPage)
        .Op("OnComicPause", &M::OnComicPause)
        .Op("OnComicResume", &M::OnComicResume)
        .Op("OnComicPageEnd", &M::OnComicPageEnd)
        .Op("InitialSetup", &M::InitialSetup)
        .Op("HandleInput", &M::HandleInput)
        .Op("HandleControlPanelAutoClose", &M::HandleControlPanelAutoClose)
        .Op("ShowControls", &M::ShowControls)
        .Op("HideControls", &M::HideControls)
        .Op("ShowEndPanel", &M::ShowEndPanel)
        .Op("HideEndPanel", &M::HideEndPanel)
        .Op("CheckControlButtonsInteraction", &M::CheckControlButtonsInteraction)
        .Op("CheckEndPanelButtonsInteraction", &M::CheckEndPanelButtonsInteraction)
        .Op("ResetAnimTriggersControlPanel", &M::ResetAnimTriggersControlPanel)
        .Op("ResetAnimTriggersMenuNotification", &M::ResetAnimTriggersMenuNotification)
        .Op("ResetAnimTriggersEndPanel", &M::ResetAnimTriggersEndPanel)
        .Check(&M::CheckScene);
}

}  // namespace

// The one function here that other source files can link to; the helpers above sit in an unnamed
// namespace. The calls below pass nothing to one another and share only the registry.
void RegisterPagePlayerInteractionTypes(Platform::TypeRegistry& registry) {
    RegisterDragInteraction(registry);
    RegisterRevealInteraction(registry);
    RegisterTapInteraction(registry);
    RegisterComicsUIManager(registry);
}
