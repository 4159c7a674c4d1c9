/*
 * Describes the effects components to the platform's type registry: registered names, menu paths,
 * grouped fields, requirements and callable operations. RegisterEffectsTypes() is the entry point
 * and passes one registry reference through each chain, keeping no state of its own. The parallax
 * pair and the sprite animator pair go through templates because their member names match, and the
 * other five components are written out in place. Position in a chain matters, since Needed(),
 * Range() and Description() name no field and qualify the one just before them. The name strings
 * are separate from the C++ identifiers, so renaming a member leaves its registered name
 * unchanged.
 */
#include "effects/EffectsTypes.h"

#include <string>

#include "effects/ClockController.h"
#include "effects/DepthParallax.h"
#include "effects/DepthParallaxAccelerometer.h"
#include "effects/DisableAnimator.h"
#include "effects/RecordCrosscheckAnimator.h"
#include "effects/RecordSearchAnimator.h"
#include "effects/RecordUserAnimator.h"
#include "effects/SpriteAnimator.h"
#include "effects/SpriteSwapAnimator.h"
#include "platform/animation/Animator.h"
#include "platform/core/TypeRegistry.h"
#include "platform/media/AudioSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace {

// One parallax family member: its layer record and the component, under its own names.
template <class T>
void RegisterParallax(Platform::TypeRegistry& registry, const std::string& name,
                      const std::string& menu) {
    using Layer = typename T::DepthLayer;
    // The record's name is built from its owner's, so "VEL.Utility.DepthParallax" yields
    // "VEL.Utility.DepthParallax.DepthLayer". This keeps the two records apart although both
    // nested types are called DepthLayer.
    registry.Record<Layer>(name + ".DepthLayer")
        .Field(&Layer::layerObjects, "layerObjects")
        .Needed()
        .Field(&Layer::maxOffset, "maxOffset");
    // The result is held in a variable because the menu step is conditional and the rest of the
    // chain has to continue on the same registration.
    auto type = registry.Component<T>(name);
    if (!menu.empty()) type.Menu(menu);
    // Range() follows smoothFactor, so the limits 0.1 to 0.5 belong to that field and not to
    // layers. A field inserted between the two would take the limits over.
    type.Group("Parallax Layers")
        .Field(&T::layers, "layers")
        .Group("Accelerometer Settings")
        .Field(&T::smoothFactor, "smoothFactor")
        .Range(0.1, 0.5);
}

// Headings for the four field groups, which are worded differently for each animator while the
// fields below them are the same. Callers fill it by position and the members share one type, so
// swapping two would still compile and only mislabel the groups.
struct SpriteAnimatorGroups {
    // Heads the frame list alone.
    const char* frames;
    // Heads the timing fields, from timeBetweenFrames to useRandomDuration.
    const char* animation;
    // Heads the frame change clip, its volume and the switch that enables it.
    const char* audio;
    // Heads autoStart, loop and startFrame.
    const char* playback;
};

// One sprite animator family member, with its own editor labels.
template <class T>
void RegisterSpriteAnimator(Platform::TypeRegistry& registry, const std::string& name,
                            const std::string& menu, const SpriteAnimatorGroups& groups) {
    // T must offer each member named below under exactly that name. A missing one stops the build
    // when the template is instantiated, but a misspelt name string is not noticed by the
    // compiler.
    auto type = registry.Component<T>(name);
    // An empty path means no Menu() call at all, rather than a menu entry with an empty name.
    if (!menu.empty()) type.Menu(menu);
    // The template keyword is required because type depends on T; without it the angle bracket
    // would be read as a less-than sign. Image is required because
    // SpriteAnimatorCore::InitialSetup() fetches one to draw on, while the audio source is created
    // there when useAudio is set and so is not required here. As an example of the random
    // duration, ten frames at 0.1 s with duration 2 and maxDuration 5 hold the last frame for a
    // further 1 to 4 s.
    type.template Requires<Platform::Image>()
        .Group(groups.frames)
        .Field(&T::frames, "frames")
        .Group(groups.animation)
        .Field(&T::timeBetweenFrames, "timeBetweenFrames")
        .Description("The time (in secs) to wait in between frames")
        .Field(&T::duration, "duration")
        .Description(
            "The duration (in secs) of the entire animation. If duration is more than the "
            "combined frame wait time, the last frame is continued")
        .Field(&T::maxDuration, "maxDuration")
        .Description(
            "The max duration (in secs) of the entire animation.(Only used if "
            "useRandomDuration is enabled)")
        .Field(&T::useRandomDuration, "useRandomDuration")
        .Description(
            "If enabled, this chooses a random duration between 'duration' & 'maxDuration' "
            "and continues the last frame accordingly")
        .Group(groups.audio)
        .Field(&T::frameChangeClip, "frameChangeClip")
        .Field(&T::audioVolume, "audioVolume")
        .Field(&T::useAudio, "useAudio")
        .Group(groups.playback)
        .Field(&T::autoStart, "autoStart")
        .Field(&T::loop, "loop")
        .Field(&T::startFrame, "startFrame")
        .Op("Play", &T::Play)
        .Op("Pause", &T::Pause)
        .Op("Stop", &T::Stop)
        .Validate(&T::OnValidate);
}

}  // namespace

// A field added to one of the templates must exist on both components that use it, because each
// &T::member has to compile for both. A field that only one sibling has needs its own registration
// step outside the template.
void RegisterEffectsTypes(Platform::TypeRegistry& registry) {
    RegisterParallax<VEL::Utility::DepthParallax>(registry, "VEL.Utility.DepthParallax",
                                                  "VEL/Utility/Depth Parallax");
    // Has no menu path, so Menu() is skipped. The registered name repeats the namespace's
    // spelling, Utilites, and a lookup by name has to match it.
    RegisterParallax<ZELL::Utilites::DepthParallaxAccelerometer>(
        registry, "ZELL.Utilites.DepthParallaxAccelerometer", "");

    // The braces fill SpriteAnimatorGroups in order: frames, animation, audio, playback.
    RegisterSpriteAnimator<VEL::Utility::SpriteAnimator>(
        registry, "VEL.Utility.SpriteAnimator", "VEL/Utility/SpriteAnimator",
        {"Sprite Frames", "Anim Settings", "Audio Settings", "Playback Settings"});
    // Differs from the registration above only in type, name, headings and the absent menu path;
    // fields, descriptions and operations are identical.
    RegisterSpriteAnimator<Veltrane::SpriteSwapAnimator>(
        registry, "Veltrane.SpriteSwapAnimator", "",
        {"Sprites", "Animation Settings", "Audio Settings", "Control Settings"});

    using VEL::UI::RecordCrosscheckAnimator;
    // The three object references are marked Needed because InitialSetup() dereferences them all
    // as soon as the component awakes. The initial display flags have defaults in the class and
    // need no mark. EndAnimation is exposed beside StartAnimation because the component never ends
    // its own hold on the chapter.
    registry.Component<RecordCrosscheckAnimator>("VEL.UI.RecordCrosscheckAnimator")
        .Menu("VEL/UI/RecordCrosscheckAnimator")
        .Group("Panels")
        .Field(&RecordCrosscheckAnimator::whatsUpPanel, "whatsUpPanel")
        .Needed()
        .Field(&RecordCrosscheckAnimator::goPayPanel, "goPayPanel")
        .Needed()
        .Field(&RecordCrosscheckAnimator::closeButton, "closeButton")
        .Needed()
        .Group("Settings")
        .Field(&RecordCrosscheckAnimator::initialWhatsUpPanelDisplay, "initialWhatsUpPanelDisplay")
        .Field(&RecordCrosscheckAnimator::initialGoPayPanelDisplay, "initialGoPayPanelDisplay")
        .Field(&RecordCrosscheckAnimator::initialCloseButtonDisplay, "initialCloseButtonDisplay")
        .Op("OpenGoPayPanel", &RecordCrosscheckAnimator::OpenGoPayPanel)
        .Op("OpenWhatsUpPanel", &RecordCrosscheckAnimator::OpenWhatsUpPanel)
        .Op("StartAnimation", &RecordCrosscheckAnimator::StartAnimation)
        .Op("EndAnimation", &RecordCrosscheckAnimator::EndAnimation);

    using VEL::UI::RecordSearchAnimator;
    // All seven references are Needed, since InitialSetup() writes to each of them on Awake. There
    // are two separate delay pairs: newLineDelayMin and newLineDelayMax space the scrolled code
    // lines, while characterDelayMin and characterDelayMax space the typed characters. The name
    // connectionFiltersFiled is spelled the same in the class and in the string. No operation ends
    // the search, because AnimateSearch() releases the chapter itself.
    registry.Component<RecordSearchAnimator>("VEL.UI.RecordSearchAnimator")
        .Menu("VEL/UI/RecordSearchAnimator")
        .Group("Fields")
        .Field(&RecordSearchAnimator::mobileNumField, "mobileNumField")
        .Needed()
        .Field(&RecordSearchAnimator::startDateField, "startDateField")
        .Needed()
        .Field(&RecordSearchAnimator::endDateField, "endDateField")
        .Needed()
        .Field(&RecordSearchAnimator::connectionFiltersFiled, "connectionFiltersFiled")
        .Needed()
        .Field(&RecordSearchAnimator::connectionFilterSelector, "connectionFilterSelector")
        .Needed()
        .Group("Dropdowns")
        .Field(&RecordSearchAnimator::connectionFilterDropdown, "connectionFilterDropdown")
        .Needed()
        .Group("Code Scroll")
        .Field(&RecordSearchAnimator::codeScrollText, "codeScrollText")
        .Needed()
        .Field(&RecordSearchAnimator::newLineDelayMin, "newLineDelayMin")
        .Field(&RecordSearchAnimator::newLineDelayMax, "newLineDelayMax")
        .Field(&RecordSearchAnimator::codeLines, "codeLines")
        .Group("Settings")
        .Field(&RecordSearchAnimator::characterDelayMin, "characterDelayMin")
        .Field(&RecordSearchAnimator::characterDelayMax, "characterDelayMax")
        .Field(&RecordSearchAnimator::fieldChangeDelay, "fieldChangeDelay")
        .Field(&RecordSearchAnimator::mobileNumInitial, "mobileNumInitial")
        .Field(&RecordSearchAnimator::mobileNumFull, "mobileNumFull")
        .Field(&RecordSearchAnimator::startDateInitial, "startDateInitial")
        .Field(&RecordSearchAnimator::startDateFull, "startDateFull")
        .Field(&RecordSearchAnimator::endDateInitial, "endDateInitial")
        .Field(&RecordSearchAnimator::endDateFull, "endDateFull")
        .Field(&RecordSearchAnimator::connectionsFilterInitial, "connectionsFilterInitial")
        .Field(&RecordSearchAnimator::connectionsFilterFull, "connectionsFilterFull")
        .Field(&RecordSearchAnimator::connectionFilterDropdownInitial,
               "connectionFilterDropdownInitial")
        .Field(&RecordSearchAnimator::connectionFilterUnselected, "connectionFilterUnselected")
        .Field(&RecordSearchAnimator::connectionFilterSelected, "connectionFilterSelected")
        .Op("StartAnimation", &RecordSearchAnimator::StartAnimation)
        .Op("StartCodeScroll", &RecordSearchAnimator::StartCodeScroll)
        .Op("StopCodeScroll", &RecordSearchAnimator::StopCodeScroll);

    using VEL::UI::RecordUserAnimator;
    // codeLines and progressLines are read with the same index, so entry k of one is shown
    // together with entry k of the other. The range 0 to 1 on progressBarInitialFill matches the
    // fractions AnimateScroll() later gives the bar. StartSearch is exposed so that the button can
    // call it, and ResumeTimeline is the operation that also gives the controls back.
    registry.Component<RecordUserAnimator>("VEL.UI.RecordUserAnimator")
        .Menu("VEL/UI/RecordUserAnimator")
        .Group("Panels")
        .Field(&RecordUserAnimator::searchPanel, "searchPanel")
        .Needed()
        .Field(&RecordUserAnimator::searchingPanel, "searchingPanel")
        .Needed()
        .Field(&RecordUserAnimator::searchButton, "searchButton")
        .Needed()
        .Group("Fields")
        .Field(&RecordUserAnimator::mobileNumField, "mobileNumField")
        .Needed()
        .Field(&RecordUserAnimator::progressBar, "progressBar")
        .Needed()
        .Field(&RecordUserAnimator::progressText, "progressText")
        .Needed()
        .Group("Code Scroll")
        .Field(&RecordUserAnimator::codeScrollText, "codeScrollText")
        .Needed()
        .Field(&RecordUserAnimator::newLineDelayMin, "newLineDelayMin")
        .Field(&RecordUserAnimator::newLineDelayMax, "newLineDelayMax")
        .Field(&RecordUserAnimator::codeLines, "codeLines")
        .Field(&RecordUserAnimator::progressLines, "progressLines")
        .Group("Settings")
        .Field(&RecordUserAnimator::characterDelayMin, "characterDelayMin")
        .Field(&RecordUserAnimator::characterDelayMax, "characterDelayMax")
        .Field(&RecordUserAnimator::fieldChangeDelay, "fieldChangeDelay")
        .Field(&RecordUserAnimator::mobileNumInitial, "mobileNumInitial")
        .Field(&RecordUserAnimator::mobileNumFull, "mobileNumFull")
        .Field(&RecordUserAnimator::progressBarInitialFill, "progressBarInitialFill")
        .Range(0, 1)
        .Op("StartAnimation", &RecordUserAnimator::StartAnimation)
        .Op("StartSearch", &RecordUserAnimator::StartSearch)
        .Op("PauseTimeline", &RecordUserAnimator::PauseTimeline)
        .Op("ResumeTimeline", &RecordUserAnimator::ResumeTimeline);

    using Veltrane::ClockController;
    // The clock hands are not marked Needed, unlike the references of the record screens, and the
    // component has neither a menu path nor operations here.
    registry.Component<ClockController>("Veltrane.ClockController")
        .Requires<Platform::AudioSource>()
        .Group("Clock Hands")
        .Field(&ClockController::hoursHand, "hoursHand")
        .Field(&ClockController::minutesHand, "minutesHand")
        .Field(&ClockController::secondsHand, "secondsHand")
        .Group("Rotation Settings")
        .Field(&ClockController::degreesPerHour, "degreesPerHour")
        .Field(&ClockController::degreesPerMinute, "degreesPerMinute")
        .Field(&ClockController::degreesPerSecond, "degreesPerSecond")
        .Group("Rotation Correction")
        .Field(&ClockController::degreesRotationCorrection, "degreesRotationCorrection")
        .Group("Audio Settings")
        .Field(&ClockController::playAudio, "playAudio")
        .Field(&ClockController::clockTickClip, "clockTickClip");

    // StopAnimator() works on the Animator fetched at start, which is why one is required on the
    // same object.
    registry.Component<Veltrane::DisableAnimator>("Veltrane.DisableAnimator")
        .Requires<Platform::Animator>()
        .Op("StopAnimator", &Veltrane::DisableAnimator::StopAnimator);
}
