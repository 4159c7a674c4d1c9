/*
 * Plays a scripted form entry as one routine and a code listing as another, each under its own key
 * so that they can be stopped and restarted independently. AnimateSearch() awaits its steps one
 * after another, so a field starts only when the previous one is complete. The full and initial
 * texts are component fields, and TypeField() reads them in place while it runs.
 */
#include "effects/RecordSearchAnimator.h"

#include "effects/RecordScreenSteps.h"
#include "platform/core/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace VEL::UI {

namespace {
constexpr const char* kSearch = "AnimateSearch";
constexpr const char* kScroll = "AnimateScroll";
}  // namespace

using namespace Effects::RecordScreen;

void RecordSearchAnimator::InitialSetup() {
    // Both routines stop first, or a running one could write over the initial state set below.
    StopRoutine(kSearch);
    StopRoutine(kScroll);
    mobileNumField->text = mobileNumInitial;
    startDateField->text = startDateInitial;
    endDateField->text = endDateInitial;
    connectionFiltersFiled->text = connectionsFilterInitial;
    connectionFilterDropdown->SetActive(connectionFilterDropdownInitial);
    connectionFilterSelector->color = connectionFilterUnselected;
    codeScrollText->text.clear();
}

void RecordSearchAnimator::StartAnimation() {
    HoldChapter();
    // Ends an earlier run, so that two routines never type into the same fields.
    StopRoutine(kSearch);
    StartRoutine(kSearch, AnimateSearch());
}

void RecordSearchAnimator::StartCodeScroll() {
    StopRoutine(kScroll);
    StartRoutine(kScroll, AnimateScroll());
}

void RecordSearchAnimator::StopCodeScroll() {
    StopRoutine(kScroll);
}

Platform::Routine RecordSearchAnimator::AnimateSearch() {
    co_await Platform::Seconds(fieldChangeDelay);
    // Nine digits take ten delays, counting the empty first step: 1 to 3 s at the default 0.1 to
    // 0.3 s.
    co_await TypeField(mobileNumField, mobileNumFull, characterDelayMin, characterDelayMax);
    co_await Platform::Seconds(fieldChangeDelay);
    co_await TypeField(startDateField, startDateFull, characterDelayMin, characterDelayMax);
    co_await Platform::Seconds(fieldChangeDelay);
    co_await TypeField(endDateField, endDateFull, characterDelayMin, characterDelayMax);
    co_await Platform::Seconds(fieldChangeDelay);

    // The highlight stays for the longest character delay instead of a random one, 0.3 s by
    // default.
    const float characterDelay = characterDelayMax;
    connectionFilterDropdown->SetActive(true);
    co_await Platform::Seconds(fieldChangeDelay);
    connectionFilterSelector->color = connectionFilterSelected;
    co_await Platform::Seconds(characterDelay);
    connectionFiltersFiled->text = connectionsFilterFull;
    connectionFilterDropdown->SetActive(false);
    // Releases what HoldChapter() took in StartAnimation(), once the dropdown has closed.
    ResumeTimeline();
    EnableControls();
}

Platform::Routine RecordSearchAnimator::AnimateScroll() {
    // By index: the list may be edited while the routine waits.
    for (size_t k = 0; k < codeLines.size(); ++k) {
        AppendLine(*codeScrollText, codeLines[k]);
        co_await Platform::Seconds(Platform::Random::Range(newLineDelayMin, newLineDelayMax));
    }
}

}  // namespace VEL::UI
