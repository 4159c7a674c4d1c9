/*
 * Runs in two stages joined by the search button. AnimateSearch() types the number and only then
 * makes the button usable; StartSearch() swaps the panels and launches AnimateScroll(), which
 * advances the code text, message and bar together and finally resumes the timeline.
 * InitialSetup() returns to the first stage.
 */
#include "effects/RecordUserAnimator.h"

#include "effects/RecordScreenSteps.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace VEL::UI {

namespace {
constexpr const char* kSearch = "AnimateSearch";
constexpr const char* kScroll = "AnimateScroll";
}  // namespace

namespace Steps = Effects::RecordScreen;

void RecordUserAnimator::InitialSetup() {
    StopRoutine(kSearch);
    StopRoutine(kScroll);
    searchPanel->SetActive(true);
    searchButton->gameObject().SetActive(true);
    // Stays unusable until AnimateSearch() has typed the whole number.
    searchButton->interactable = false;
    searchingPanel->SetActive(false);
    mobileNumField->text = mobileNumInitial;
    progressBar->SetFillAmount(progressBarInitialFill);
    codeScrollText->text.clear();
}

void RecordUserAnimator::StartAnimation() {
    Steps::HoldChapter();
    StopRoutine(kSearch);
    StartRoutine(kSearch, AnimateSearch());
}

void RecordUserAnimator::StartSearch() {
    searchPanel->SetActive(false);
    // Blocks a second press, which would restart the scroll.
    searchButton->interactable = false;
    searchButton->gameObject().SetActive(false);
    searchingPanel->SetActive(true);
    StopRoutine(kScroll);
    StartRoutine(kScroll, AnimateScroll());
}

void RecordUserAnimator::PauseTimeline() {
    Steps::PauseTimeline();
}

void RecordUserAnimator::ResumeTimeline() {
    Steps::EnableControls();
    Steps::ResumeTimeline();
}

Platform::Routine RecordUserAnimator::AnimateSearch() {
    co_await Platform::Seconds(fieldChangeDelay);
    co_await Steps::TypeField(mobileNumField, mobileNumFull, characterDelayMin, characterDelayMax);
    searchButton->interactable = true;
}

Platform::Routine RecordUserAnimator::AnimateScroll() {
    // By index: the lists may be edited while the routine waits.
    for (size_t k = 0; k < codeLines.size(); ++k) {
        Steps::AppendLine(*codeScrollText, codeLines[k]);
        // A progress line missing from the list leaves the message as it is.
        if (k < progressLines.size()) progressText->text = progressLines[k];
        // The first line shows 0 and the last 1; a single line shows the bar full.
        const size_t last = codeLines.size() - 1;
        // Five lines give 0, 0.25, 0.5, 0.75 and 1. The list is not empty inside the loop, so
        // size() - 1 cannot wrap around.
        progressBar->SetFillAmount(last == 0 ? 1.0f
                                             : static_cast<float>(k) / static_cast<float>(last));
        co_await Platform::Seconds(Platform::Random::Range(newLineDelayMin, newLineDelayMax));
    }
    // Reached after the last line's delay, or at once when codeLines is empty. It resumes only the
    // timeline; the controls come back through this class's ResumeTimeline().
    Steps::ResumeTimeline();
}

}  // namespace VEL::UI
