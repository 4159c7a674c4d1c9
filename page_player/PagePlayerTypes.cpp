/*
 * Describes the book, page, panel, loader, splash and menu types to the type registry. It
 * registers an enum, then the value records, then the components, and ends by passing the same
 * registry to RegisterPagePlayerInteractionTypes, so one call covers the whole page player. The
 * panel types differ in a few fields and operations and take the rest from two function templates.
 * In these chains the order matters: a Group call labels the fields that follow it, and calls such
 * as Needed, Range and ArgRange refer to the entry just before them.
 */
#include "page_player/PagePlayerTypes.h"

#include "page_player/BranchActionUITap.h"
#include "page_player/BranchEffect.h"
#include "page_player/BranchModule.h"
#include "page_player/ComicBookManager.h"
#include "page_player/ComicPageManager.h"
#include "page_player/ComicPanel.h"
#include "page_player/ComicPanelBranch.h"
#include "page_player/ComicPanelDialog.h"
#include "page_player/ComicPanelInteractable.h"
#include "page_player/ComicPanelSimple.h"
#include "page_player/InteractionModule.h"
#include "page_player/MainMenuSceneManager.h"
#include "page_player/PagePlayerInteractionTypes.h"
#include "page_player/PreloadManager.h"
#include "page_player/SplashSceneManager.h"
#include "platform/animation/Animator.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

using namespace Veltrane;

namespace {

// The triggers every panel type declares, under their editor label.
template <class T>
void PanelTriggers(Platform::TypeBuilder<T>& type) {
    // This leaves Animation Params as the current group, so a caller that adds further fields
    // afterwards has to open a group of its own first.
    type.Group("Animation Params")
        .Field(&T::waitTrigger, "waitTrigger")
        .Field(&T::startTrigger, "startTrigger")
        .Field(&T::endTrigger, "endTrigger");
}

// The panel operations: the sequencer's six and the four entry points of the markers.
template <class T>
void PanelOperations(Platform::TypeBuilder<T>& type) {
    // SetPanelIndex is the one operation here that takes an argument, so its int is spelled out. A
    // panel type passed in must have all of these members, its own or inherited, or the
    // instantiation fails to compile.
    type.Op("InitialSetup", &T::InitialSetup)
        .template Op<int>("SetPanelIndex", &T::SetPanelIndex)
        .Op("GoToWait", &T::GoToWait)
        .Op("GoToStart", &T::GoToStart)
        .Op("GoToEnd", &T::GoToEnd)
        .Op("PausePanel", &T::PausePanel)
        .Op("ResumePanel", &T::ResumePanel)
        .Op("OnWait", &T::OnWait)
        .Op("OnStart", &T::OnStart)
        .Op("OnPreEnd", &T::OnPreEnd)
        .Op("OnEnd", &T::OnEnd);
}

}  // namespace

void RegisterPagePlayerTypes(Platform::TypeRegistry& registry) {
    // The names and numbers are listed by hand, so they must be kept in step with FrameCallTime.
    // NONE is 4 and not 0: a value left at zero means WAIT, and a field that should mean no call
    // has to hold 4 explicitly.
    registry.Enum<FrameCallTime>(
        "Veltrane.ComicPageManager.FrameCallTime",
        {{"WAIT", 0}, {"START", 1}, {"PRE_END", 2}, {"END", 3}, {"NONE", 4}});

    // Only panelGO is marked Needed, so an entry may leave its controller and the two timing
    // fields at their defaults. The registered strings repeat the member spelling exactly, and
    // changing one of them changes the name the registry knows.
    registry.Record<ComicPanel>("Veltrane.ComicPanel")
        .Field(&ComicPanel::panelGO, "panelGO")
        .Needed()
        .Field(&ComicPanel::controller, "controller")
        .Field(&ComicPanel::prevFramEndAt, "prevFramEndAt")
        .Field(&ComicPanel::nextFrameStartAt, "nextFrameStartAt");

    // Neither field is marked Needed: an effect is just a panel index paired with the call to make
    // on that panel.
    registry.Record<BranchEffect>("Veltrane.BranchEffect")
        .Field(&BranchEffect::effectPanelIndex, "effectPanelIndex")
        .Field(&BranchEffect::effectPanelCall, "effectPanelCall");

    // Needed follows branchActionGO and so covers the object, not the controller or the list of
    // effects.
    registry.Record<BranchModule>("Veltrane.BranchModule")
        .Field(&BranchModule::branchActionGO, "branchActionGO")
        .Needed()
        .Field(&BranchModule::controller, "controller")
        .Field(&BranchModule::branchEffects, "branchEffects");

    // The object has to be given but the controller does not, because the controller is found from
    // interactionGO when the panel is created.
    registry.Record<InteractionModule>("Veltrane.InteractionModule")
        .Field(&InteractionModule::interactionGO, "interactionGO")
        .Needed()
        .Field(&InteractionModule::controller, "controller");

    // Single takes the static reference through which other components, such as the main menu,
    // reach the book. ArgRange follows OpenPage and passes a function instead of fixed numbers, so
    // the allowed pages are worked out by PageRange and need no change here when the list of pages
    // grows or shrinks.
    registry.Component<ComicBookManager>("Veltrane.ComicBookManager")
        .Single(ComicBookManager::reference, true)
        .Group("Comic Book Params")
        .Field(&ComicBookManager::pageNames, "pageNames")
        .Group("Config Settings")
        .Field(&ComicBookManager::autoConfigNames, "autoConfigNames")
        .Op("InitialSetup", &ComicBookManager::InitialSetup)
        .Op<int>("OpenPage", &ComicBookManager::OpenPage)
        .ArgRange(&ComicBookManager::PageRange)
        .Op("OpenNextPage", &ComicBookManager::OpenNextPage)
        .Op("OpenPrevPage", &ComicBookManager::OpenPrevPage)
        .Validate(&ComicBookManager::OnValidate)
        .Check(&ComicBookManager::CheckScene);

    // The second argument of Single is false here, unlike for the book and the loader. Range
    // limits timeToWaitToAutostart to 0.2 through 2, so a wait of 0 lies outside it. ArgRange
    // covers one operation at a time, which is why PanelRange is repeated after each of the four
    // Notify operations; a further operation taking a panel index needs its own.
    registry.Component<ComicPageManager>("Veltrane.ComicPageManager")
        .Single(ComicPageManager::reference, false)
        .Menu("Comics/ComicPageManager")
        .Group("Comic Panels")
        .Field(&ComicPageManager::comicPanels, "comicPanels")
        .Group("Auto Start Settings")
        .Field(&ComicPageManager::timeToWaitToAutostart, "timeToWaitToAutostart")
        .Range(0.2, 2)
        .Op("InitialSetup", &ComicPageManager::InitialSetup)
        .Op("AutoStart", &ComicPageManager::AutoStart)
        .Op("SetNextPanelIndex", &ComicPageManager::SetNextPanelIndex)
        .Op("SetPrevPanelIndex", &ComicPageManager::SetPrevPanelIndex)
        .Op("HandlePrevFrameEnd", &ComicPageManager::HandlePrevFrameEnd)
        .Op("HandleNextFrameStart", &ComicPageManager::HandleNextFrameStart)
        .Op("PauseComicPanel", &ComicPageManager::PauseComicPanel)
        .Op("ResumeComicPanel", &ComicPageManager::ResumeComicPanel)
        .Op("RewindComicPanel", &ComicPageManager::RewindComicPanel)
        .Op("ForwardComicPanel", &ComicPageManager::ForwardComicPanel)
        .Op<int>("NotifyPanelWait", &ComicPageManager::NotifyPanelWait)
        .ArgRange(&ComicPageManager::PanelRange)
        .Op<int>("NotifyPanelStart", &ComicPageManager::NotifyPanelStart)
        .ArgRange(&ComicPageManager::PanelRange)
        .Op<int>("NotifyPanelPreEnd", &ComicPageManager::NotifyPanelPreEnd)
        .ArgRange(&ComicPageManager::PanelRange)
        .Op<int>("NotifyPanelEnd", &ComicPageManager::NotifyPanelEnd)
        .ArgRange(&ComicPageManager::PanelRange)
        .Check(&ComicPageManager::CheckScene);

    {
        // Each panel type has a block of its own so that the name type can be used again. The
        // builder is a named local because the two shared templates take it by non-const
        // reference.
        auto type = registry.Component<ComicPanelSimple>("Veltrane.ComicPanelSimple");
        type.Menu("Comics/ComicPanelSimple")
            .Requires<Platform::Animator>()
            .Group("SFX Settings")
            .Field(&ComicPanelSimple::onStartSFX, "onStartSFX")
            .Field(&ComicPanelSimple::onPreEndSFX, "onPreEndSFX")
            .Field(&ComicPanelSimple::onEndSFX, "onEndSFX");
        // Called after the sound fields, so those stay under SFX Settings and the triggers get
        // their own label.
        PanelTriggers(type);
        PanelOperations(type);
    }
    {
        auto type = registry.Component<ComicPanelDialog>("Veltrane.ComicPanelDialog");
        type.Menu("Comics/ComicPanelDialog").Requires<Platform::Animator>();
        PanelTriggers(type);
        // A new group is opened because PanelTriggers has just left Animation Params current, and
        // the two auto-end fields would otherwise be listed with the triggers.
        type.Group("Auto End Settings")
            .Field(&ComicPanelDialog::autoEnd, "autoEnd")
            .Field(&ComicPanelDialog::autoEndTime, "autoEndTime");
        PanelOperations(type);
    }
    {
        auto type = registry.Component<ComicPanelBranch>("Veltrane.ComicPanelBranch");
        type.Menu("Comics/ComicPanelBranch")
            .Requires<Platform::Animator>()
            .Group("Interaction Modules")
            .Field(&ComicPanelBranch::branches, "branches");
        PanelTriggers(type);
        PanelOperations(type);
        // These come on top of the shared panel operations and take an int, unlike the matching
        // pair of the interactable panel.
        type.Op<int>("OnBranchActionStart", &ComicPanelBranch::OnBranchActionStart)
            .Op<int>("OnBranchActionEnd", &ComicPanelBranch::OnBranchActionEnd)
            .ArgRange(&ComicPanelBranch::BranchRange)
            .Check(&ComicPanelBranch::CheckScene);
    }
    {
        auto type = registry.Component<ComicPanelInteractable>("Veltrane.ComicPanelInteractable");
        type.Menu("Comics/ComicPanelInteractable")
            .Requires<Platform::Animator>()
            .Group("Interaction Modules")
            .Field(&ComicPanelInteractable::interactions, "interactions");
        PanelTriggers(type);
        PanelOperations(type);
        // Start and end are reported without an argument, so unlike in the branch panel the caller
        // does not say which interaction it means.
        type.Op("OnInteractionStart", &ComicPanelInteractable::OnInteractionStart)
            .Op("OnInteractionEnd", &ComicPanelInteractable::OnInteractionEnd)
            .Op("SetNextInteractionIndex", &ComicPanelInteractable::SetNextInteractionIndex);
    }

    // The owning panel is declared through Held and not as a field, so it is not something to fill
    // in: the text says that the branch panel supplies it during its own set-up. Button is
    // required on the same object. The operations from WaitAction to ResetAction run parallel to
    // those of the interactions, with Action in place of Interaction.
    registry.Component<BranchActionUITap>("Veltrane.BranchActionUITap")
        .Held(&BranchActionUITap::Panel, "panel",
              "when the Veltrane.ComicPanelBranch whose branches name this object is set up")
        .Menu("Comics/Branch Actions/UI Tap Action/BrachActionUITap")
        .Requires<Platform::Button>()
        .Op("InitialSetup", &BranchActionUITap::InitialSetup)
        .Op<int>("SetBranchIndex", &BranchActionUITap::SetBranchIndex)
        .Op("WaitAction", &BranchActionUITap::WaitAction)
        .Op("StartAction", &BranchActionUITap::StartAction)
        .Op("PauseAction", &BranchActionUITap::PauseAction)
        .Op("ResumeAction", &BranchActionUITap::ResumeAction)
        .Op("EndAction", &BranchActionUITap::EndAction)
        .Op("ResetAction", &BranchActionUITap::ResetAction)
        .Op("OnStart", &BranchActionUITap::OnStart)
        .Op("OnEnd", &BranchActionUITap::OnEnd);

    // The true given to Single goes with the KeptAlive life that PreloadManager::Awake claims, so
    // the two should change together. ChangeScene and ChangeSceneDiscrete are overloaded, and a
    // bare member pointer would be ambiguous; the argument type written on Op selects the
    // overload. Both overloads are registered under one name and differ only in taking a scene
    // name or an int index.
    registry.Component<PreloadManager>("Veltrane.PreloadManager")
        .Single(PreloadManager::reference, true)
        .Requires<Platform::Animator>()
        .Group("UI Elements")
        .Field(&PreloadManager::progressBarFills, "progressBarFills")
        .Needed()
        .Group("Animation Settings")
        .Field(&PreloadManager::showParam, "showParam")
        .Field(&PreloadManager::closeParam, "closeParam")
        .Op("InitialSetup", &PreloadManager::InitialSetup)
        .Op<const std::string&>("ChangeScene", &PreloadManager::ChangeScene)
        .Op<int>("ChangeScene", &PreloadManager::ChangeScene)
        .Op<const std::string&>("ChangeSceneDiscrete", &PreloadManager::ChangeSceneDiscrete)
        .Op<int>("ChangeSceneDiscrete", &PreloadManager::ChangeSceneDiscrete)
        .Op("ResetAnimTriggers", &PreloadManager::ResetAnimTriggers);

    // Only versionText is marked Needed; waitTime and sceneToLoad can keep their defaults.
    registry.Component<SplashSceneManager>("Veltrane.SplashSceneManager")
        .Group("UI Elements")
        .Field(&SplashSceneManager::versionText, "versionText")
        .Needed()
        .Group("Settings")
        .Field(&SplashSceneManager::waitTime, "waitTime")
        .Field(&SplashSceneManager::sceneToLoad, "sceneToLoad")
        .Op("InitialSetup", &SplashSceneManager::InitialSetup)
        .Op("StartComics", &SplashSceneManager::StartComics)
        .Check(&SplashSceneManager::CheckScene);

    // Reaches records that an operation goes on to call OpenPage on the book, so it must follow
    // the operation it describes. PlayButtonPress passes the pageNumToOpen field, while
    // SelectPage, the entry with the extra true, hands its own argument straight on. If either
    // handler stops calling OpenPage, its Reaches line has to go too.
    registry.Component<MainMenuSceneManager>("Veltrane.MainMenuSceneManager")
        .Group("Page Number To Open")
        .Field(&MainMenuSceneManager::pageNumToOpen, "pageNumToOpen")
        .Group("Menu Panel Animators")
        .Field(&MainMenuSceneManager::pagesPanelAnimator, "pagesPanelAnimator")
        .Needed()
        .Field(&MainMenuSceneManager::settingsPanelAnimator, "settingsPanelAnimator")
        .Needed()
        .Group("Panel Anim Params")
        .Field(&MainMenuSceneManager::pagesPanelShowParam, "pagesPanelShowParam")
        .Field(&MainMenuSceneManager::pagesPanelHideParam, "pagesPanelHideParam")
        .Field(&MainMenuSceneManager::settingsPanelShowParam, "settingsPanelShowParam")
        .Field(&MainMenuSceneManager::settingsPanelHideParam, "settingsPanelHideParam")
        .Op("PlayButtonPress", &MainMenuSceneManager::PlayButtonPress)
        .Reaches<ComicBookManager>("OpenPage")
        .Op("SettingsButtonPress", &MainMenuSceneManager::SettingsButtonPress)
        .Op("SettingsCloseButtonPress", &MainMenuSceneManager::SettingsCloseButtonPress)
        .Op("PagesButtonPress", &MainMenuSceneManager::PagesButtonPress)
        .Op("PagesCloseButtonPress", &MainMenuSceneManager::PagesCloseButtonPress)
        .Op<int>("SelectPage", &MainMenuSceneManager::SelectPage)
        .Reaches<ComicBookManager>("OpenPage", true)
        .Op("PagesPanelResetAnimParams", &MainMenuSceneManager::PagesPanelResetAnimParams)
        .Op("SettingsPanelResetAnimParams", &MainMenuSceneManager::SettingsPanelResetAnimParams);

    // Callers of this function must not also call the interaction registration themselves, or
    // those types would be registered twice.
    RegisterPagePlayerInteractionTypes(registry);
}
