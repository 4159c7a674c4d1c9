#pragma once

#include "platform/core/Math.h"

namespace Platform {

// How a story's canvas meets a screen of another shape. Fit shows the whole canvas as large
// as it fits, with bars of the letterbox colour beside it; Expand does the same but the
// canvas grows along the screen's longer axis instead of showing bars, so the screen shows
// more around it; Fill covers the screen and cuts off what sticks out.
enum class CanvasScaleMode { Fit, Expand, Fill };

// A story's canvas: its size in canvas pixels and how it goes on screens.
struct CanvasSettings {
    Vec2 size{1080, 1920};
    CanvasScaleMode scaleMode = CanvasScaleMode::Fit;
    Color letterbox = Color::Black();
    // Canvas pixels at the edges of what the screen shows that anchored UI keeps clear of
    // (notches, rounded corners, a home bar).
    RectOffset safeArea;
    bool pixelArt = false;  // sprites are drawn with their nearest pixel unless they say else

    // A canvas of this size with the other settings as by default.
    static CanvasSettings Sized(Vec2 canvasSize) {
        CanvasSettings c;
        c.size = canvasSize;
        return c;
    }
};

// Where a canvas lies on one screen. The canvas's centre is at the screen's centre, scaled by
// `scale` screen pixels per canvas pixel; `shown` is the part of canvas coordinates the
// screen covers, `visible` the part that shows the story (the canvas itself when fitting,
// all of `shown` otherwise) and `safe` that part less the safe area.
struct CanvasView {
    Vec2 canvas{1080, 1920};
    Vec2 screen{1080, 1920};
    float scale = 1;
    Rect shown, visible, safe;

    // The canvas point under a screen point (screen pixels, y down), and back.
    Vec2 ToCanvas(Vec2 screenPoint) const {
        return {shown.xMin() + screenPoint.x / scale, shown.yMax() - screenPoint.y / scale};
    }
    Vec2 ToScreen(Vec2 canvasPoint) const {
        return {(canvasPoint.x - shown.xMin()) * scale, (shown.yMax() - canvasPoint.y) * scale};
    }
};

// The view of a canvas on a screen of this size (screen pixels; the canvas size when not
// above 0).
CanvasView MakeCanvasView(const CanvasSettings& canvas, Vec2 screen);

}  // namespace Platform
