/*
 * Paints an engine's draw list into a surface in memory and reads the result back as a PNG or as
 * single pixels. The constructor makes the surface, the software renderer on it and the painter on
 * that, stopping at the first failure with error_ set and painter_ null. Render fills list_ and
 * hands it to Paint; SavePng and PixelAt then read the surface, so they see the latest paint.
 */
#include "app/render/OffscreenRenderer.h"

#include <SDL_image.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "app/render/FileOutput.h"
#include "app/render/PngEncode.h"
#include "platform/core/Engine.h"
#include "platform/story/StoryLoader.h"

namespace App {

namespace {
// Canvases are phone screens; anything beyond the loader's limit is refused rather than
// allocated.
using Platform::kMaxCanvasSide;

int Side(float v) {
    if (!(v >= 1)) return 0;
    return v > kMaxCanvasSide ? 0 : static_cast<int>(std::lround(v));
}
}  // namespace

OffscreenRenderer::OffscreenRenderer(Platform::Vec2 canvas)
    : OffscreenRenderer(Platform::MakeCanvasView(Platform::CanvasSettings::Sized(canvas), canvas)) {
}

OffscreenRenderer::OffscreenRenderer(const Platform::CanvasView& view)
    : width_(Side(view.screen.x)), height_(Side(view.screen.y)) {
    if (width_ == 0 || height_ == 0) {
        error_ = "the screen must be 1 to 8192 pixels on each side";
        return;
    }
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface_) {
        error_ = std::string("cannot make the frame: ") + SDL_GetError();
        return;
    }
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        error_ = std::string("cannot make the software renderer: ") + SDL_GetError();
        return;
    }
    // The painter must work to the rounded size the surface really has: a view 360.4 wide is
    // painted as 360.
    Platform::CanvasView whole = view;
    whole.screen = {static_cast<float>(width_), static_cast<float>(height_)};
    painter_ = std::make_unique<SdlPainter>(renderer_, whole);
}

OffscreenRenderer::~OffscreenRenderer() {
    // The painter was built on renderer_ and, as a member, would otherwise outlive it, so it goes
    // first.
    painter_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

void OffscreenRenderer::Render(Platform::Engine& engine) {
    Platform::BuildDrawList(engine, list_);
    Paint(list_);
}

void OffscreenRenderer::Paint(const Platform::DrawList& list) {
    if (!painter_) return;
    painter_->Paint(list, background);
    // SDL may queue draw calls; presenting runs them, so the surface is up to date for SavePng and
    // PixelAt.
    SDL_RenderPresent(renderer_);
}

bool OffscreenRenderer::SavePng(const std::string& path, std::string* error) const {
    if (!surface_) {
        if (error) *error = error_;
        return false;
    }
    std::string png;
    std::string why;
    if (!EncodePng(static_cast<const uint8_t*>(surface_->pixels), surface_->w, surface_->h,
                   surface_->pitch, pngLevel, &png, &why)) {
        if (error) *error = "cannot write '" + path + "': " + why;
        return false;
    }
    // Missing folders on the way are made, as a reader of `shots/chat.png` expects.
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // A failure to make the folders is not looked at: the write below then fails and reports the
    // path and reason.
    std::error_code made;
    if (!parent.empty()) std::filesystem::create_directories(parent, made);
    return WriteWholeFile(path, png, error);
}

OffscreenRenderer::Pixel OffscreenRenderer::PixelAt(int x, int y) const {
    Pixel p;
    if (!surface_ || x < 0 || y < 0 || x >= width_ || y >= height_) return p;
    // Surface rows run from the top, y from the bottom: at height 640, y 0 reads row 639.
    const int row = height_ - 1 - y;
    const auto* bytes = static_cast<const uint8_t*>(surface_->pixels);
    Uint32 value;
    SDL_memcpy(&value, bytes + row * surface_->pitch + x * 4, sizeof value);
    SDL_GetRGBA(value, surface_->format, &p.r, &p.g, &p.b, &p.a);
    return p;
}

bool RenderFrameToPng(Platform::Engine& engine, const std::string& path, std::string* error,
                      int pngLevel) {
    OffscreenRenderer renderer(engine.canvasView());
    renderer.pngLevel = pngLevel;
    // Must come before painter(), which dereferences a pointer that is null after a failed
    // construction.
    if (!renderer.ok()) {
        if (error) *error = renderer.error();
        return false;
    }
    renderer.painter().letterbox = engine.canvas().letterbox;
    renderer.Render(engine);
    return renderer.SavePng(path, error);
}

}  // namespace App
