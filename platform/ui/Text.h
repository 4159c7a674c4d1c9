#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Value.h"
#include "platform/ui/TextAnchor.h"

namespace Platform {

// How much one label may hold: laying a text out and rasterising it costs more than its
// length, so a story is held to these at load and the renderer draws no more than this.
inline constexpr size_t kMaxTextCharacters = 5000;  // characters (UTF-8 sequences)
inline constexpr size_t kMaxTextLines = 200;        // lines, counting its line breaks

// Why a text passes the label limits ("... 48000 characters ..."), or empty.
std::string TextLengthProblem(std::string_view text);
// The longest beginning of text within the label limits, cut between characters.
std::string_view TextWithinLimits(std::string_view text);

class CheckContext;

// A label drawn in its object's rectangle. An enabled Text with raycastTarget on is hit by
// presses like an Image. With richText, tags in the text style runs of it: <b>, <i>,
// <color=#RRGGBB> (or #RRGGBBAA) and <size=N>, each closed by </b>, </i>, </color>, </size>;
// a tag left open runs to the end, a close without its open is shown as it is written.
// lineSpacing multiplies the distance from one line to the next.
class Text : public Component {
  public:
    std::string text;
    int fontSize = 32;
    Color color = Color::Black();
    FontPtr font;  // none = the built-in font
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool raycastTarget = true;
    bool richText = true;
    float lineSpacing = 1;

    // The story's text within the label limits.
    void CheckScene(CheckContext& context) const;
};

}  // namespace Platform
