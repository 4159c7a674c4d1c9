#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace Platform {

// Draws the Image or Text on its object once more beneath it, in effectColor, moved by
// effectDistance (the object's own units, x right, y up). With useGraphicAlpha the copy
// takes on the alpha of what it copies. Several effects on one object apply in component
// order, each copying what the ones before it made.
class Shadow : public Component {
  public:
    Color effectColor{0, 0, 0, 0.5f};
    Vec2 effectDistance{1, -1};
    bool useGraphicAlpha = true;
};

// A Shadow in all four diagonal directions at once: a letterer's outline around the glyphs
// or the art.
class Outline : public Shadow {};

}  // namespace Platform
