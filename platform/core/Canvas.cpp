/*
 * Works out how a canvas lies on a screen: the scale comes first, and the shown, visible and safe
 * rectangles each build on the step before.
 */
#include "platform/core/Canvas.h"

#include <algorithm>

namespace Platform {

CanvasView MakeCanvasView(const CanvasSettings& canvas, Vec2 screen) {
    CanvasView v;
    v.canvas = canvas.size;
    v.screen = screen.x > 0 && screen.y > 0 ? screen : canvas.size;
    const float sx = v.screen.x / std::max(1.0f, canvas.size.x);
    const float sy = v.screen.y / std::max(1.0f, canvas.size.y);
    // A 1080x1920 canvas on a 1080x2400 screen has ratios 1 and 1.25: Fill takes 1.25, the other
    // modes 1.
    v.scale = canvas.scaleMode == CanvasScaleMode::Fill ? std::max(sx, sy) : std::min(sx, sy);
    // A zero canvas size without a usable screen gives 0, which the division below cannot take.
    if (!(v.scale > 0)) v.scale = 1;
    const Vec2 middle = canvas.size * 0.5f;
    v.shown = {middle, v.screen * (1 / v.scale)};
    v.visible = canvas.scaleMode == CanvasScaleMode::Fit ? Rect{middle, canvas.size} : v.shown;
    const RectOffset& inset = canvas.safeArea;
    const float x0 = v.visible.xMin() + inset.left, x1 = v.visible.xMax() - inset.right;
    const float y0 = v.visible.yMin() + inset.bottom, y1 = v.visible.yMax() - inset.top;
    v.safe = {{(x0 + x1) * 0.5f, (y0 + y1) * 0.5f},
              {std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)}};
    return v;
}

}  // namespace Platform
