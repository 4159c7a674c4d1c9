#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Value.h"
#include "platform/ui/TextAnchor.h"

namespace Platform {

// A label drawn in its object's rectangle. An enabled Text with raycastTarget on is hit by
// presses like an Image.
class Text : public Component {
  public:
    std::string text;
    int fontSize = 32;
    Color color = Color::Black();
    FontPtr font;  // none = the built-in font
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool raycastTarget = true;
};

}  // namespace Platform
