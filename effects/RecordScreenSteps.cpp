/*
 * Small building blocks for the record screens: chapter control that goes through two global
 * references, and text typing that cuts only between UTF-8 characters. The control panel is
 * optional and checked, whereas the ChapterDirector reference must be set before any timeline
 * call.
 */
#include "effects/RecordScreenSteps.h"

#include "platform/core/Engine.h"
#include "platform/ui/Text.h"
#include "player/ChapterDirector.h"
#include "player/ComicControlPanel.h"

namespace Effects::RecordScreen {

using VEL::Managers::ChapterDirector;
using VEL::UI::ComicControlPanel;

void HoldChapter() {
    if (ComicControlPanel::reference) ComicControlPanel::reference->DisableControls();
    PauseTimeline();
}

void EnableControls() {
    if (ComicControlPanel::reference) ComicControlPanel::reference->EnableControls();
}

void PauseTimeline() {
    ChapterDirector::reference->PauseTimeline();
}

void ResumeTimeline() {
    ChapterDirector::reference->ResumeTimeline();
}

namespace {
// UTF-8 continuation bytes have the form 10xxxxxx. In "é", stored as C3 A9, only A9 matches, so
// the pair counts as one character.
bool IsContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}
}  // namespace

size_t CharacterCount(const std::string& text) {
    size_t n = 0;
    for (char c : text) n += IsContinuation(c) ? 0 : 1;
    return n;
}

size_t PrefixBytes(const std::string& text, size_t characters) {
    size_t seen = 0;
    // For "aé", one character gives 1 byte and two give 3; asking for more than the text has gives
    // its full size.
    for (size_t i = 0; i < text.size(); ++i) {
        if (IsContinuation(text[i])) continue;
        if (seen == characters) return i;
        ++seen;
    }
    return text.size();
}

// The routine keeps a reference to full, not a copy, so the string must outlive the typing.
Platform::Routine TypeField(Platform::Ref<Platform::Text> field, const std::string& full,
                            float delayMin, float delayMax) {
    const size_t n = CharacterCount(full);
    for (size_t i = 0; i <= n; ++i) {
        const float characterDelay = Platform::Random::Range(delayMin, delayMax);
        field->text.assign(full, 0, PrefixBytes(full, i));
        co_await Platform::Seconds(characterDelay);
    }
}

void AppendLine(Platform::Text& text, const std::string& line) {
    text.text += line;
    text.text += '\n';
}

}  // namespace Effects::RecordScreen
