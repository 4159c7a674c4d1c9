/*
 * Holds label text to the character and line limits. One scan, Measure, serves both uses:
 * TextLengthProblem words its totals for the scene check, and TextWithinLimits cuts at the offset
 * it found.
 */
#include "platform/ui/Text.h"

#include "platform/core/CheckContext.h"

namespace Platform {

namespace {

// Where text passes a limit: the offset of the first character or line too many, and which.
struct Cut {
    size_t offset = std::string_view::npos;
    size_t characters = 0, lines = 1;
};

Cut Measure(std::string_view text) {
    Cut cut;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c & 0xC0) == 0x80) continue;  // inside a character
        if (c == '\n' && ++cut.lines > kMaxTextLines && cut.offset == std::string_view::npos)
            cut.offset = i;
        if (++cut.characters > kMaxTextCharacters && cut.offset == std::string_view::npos)
            cut.offset = i;
    }
    return cut;
}

}  // namespace

std::string TextLengthProblem(std::string_view text) {
    const Cut cut = Measure(text);
    if (cut.characters > kMaxTextCharacters)
        return "a label of " + std::to_string(cut.characters) + " characters: expected at most " +
               std::to_string(kMaxTextCharacters);
    if (cut.lines > kMaxTextLines)
        return "a label of " + std::to_string(cut.lines) + " lines: expected at most " +
               std::to_string(kMaxTextLines);
    return {};
}

std::string_view TextWithinLimits(std::string_view text) {
    // A shortcut without a scan: characters never outnumber bytes, and fewer than 200 bytes hold
    // at most 199 breaks, which is 200 lines.
    if (text.size() <= kMaxTextCharacters && text.size() < kMaxTextLines) return text;
    const Cut cut = Measure(text);
    return cut.offset == std::string_view::npos ? text : text.substr(0, cut.offset);
}

void Text::CheckScene(CheckContext& context) const {
    const std::string problem = TextLengthProblem(text);
    if (!problem.empty()) context.Error("text", problem);
}

}  // namespace Platform
