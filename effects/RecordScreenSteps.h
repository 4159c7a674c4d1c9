#pragma once

#include <string>

#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace Platform {
class Text;
}

// Steps shared by the record screen animators.
namespace Effects::RecordScreen {

// Disables the control panel (when the chapter has one), then pauses the chapter timeline.
void HoldChapter();
// Enables the control panel (when there is one).
void EnableControls();
void PauseTimeline();
void ResumeTimeline();

// Number of characters (UTF-8 code points) of a text.
size_t CharacterCount(const std::string& text);
// Byte length of the first `characters` characters of a text.
size_t PrefixBytes(const std::string& text, size_t characters);

// Types `full` into `field` one character at a time: for i = 0 .. n characters, a delay is
// drawn from min..max, the field shows the first i characters, and the delay is waited.
// The first step empties the field, the last shows the whole text.
Platform::Routine TypeField(Platform::Ref<Platform::Text> field, const std::string& full,
                            float delayMin, float delayMax);

// Appends a line and a line break to the text.
void AppendLine(Platform::Text& text, const std::string& line);

}  // namespace Effects::RecordScreen
