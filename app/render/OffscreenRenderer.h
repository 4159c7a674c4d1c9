#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>

#include "app/render/RenderFrame.h"
#include "app/render/SdlPainter.h"
#include "platform/core/Canvas.h"
#include "platform/core/Math.h"
#include "platform/render/DrawList.h"

namespace Platform {
class Engine;
}

namespace App {

// Draws frames into memory with SDL's software renderer on a surface of the canvas size:
// no display, window or video driver is needed. For `shot`, the `screenshot` command and
// tests.
class OffscreenRenderer {
  public:
    struct Pixel {
        uint8_t r = 0, g = 0, b = 0, a = 0;
    };

    explicit OffscreenRenderer(Platform::Vec2 canvas);
    // A screen of view.screen pixels showing the canvas as view says.
    explicit OffscreenRenderer(const Platform::CanvasView& view);
    ~OffscreenRenderer();
    OffscreenRenderer(const OffscreenRenderer&) = delete;
    OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

    // False when the surface or renderer could not be made (error() says why).
    bool ok() const { return painter_ != nullptr; }
    const std::string& error() const { return error_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // Draws what the engine's loaded scenes show now.
    void Render(Platform::Engine& engine);
    void Paint(const Platform::DrawList& list);
    // Writes the last frame as a PNG file.
    bool SavePng(const std::string& path, std::string* error) const;
    // The colour at a screen pixel (origin bottom-left, y up; on a renderer made for a
    // canvas, a canvas pixel); transparent black outside.
    Pixel PixelAt(int x, int y) const;

    // zlib level of SavePng (0..9): fast by default.
    int pngLevel = 1;
    // What the frame is cleared to before drawing.
    Platform::Color background = Platform::Color::Black();

    const Platform::DrawList& drawList() const { return list_; }
    SdlPainter& painter() { return *painter_; }
    SDL_Renderer* renderer() const { return renderer_; }
    SDL_Surface* surface() const { return surface_; }
    uint64_t TextRasterizations() const { return painter_ ? painter_->TextRasterizations() : 0; }

  private:
    int width_ = 0, height_ = 0;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlPainter> painter_;
    Platform::DrawList list_;
    std::string error_;
};

}  // namespace App
