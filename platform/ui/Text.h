#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Value.h"
#include "platform/ui/TextAnchor.h"

namespace Platform {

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
};

}  // namespace Platform
