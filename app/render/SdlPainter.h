#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/DrawList.h"

namespace App {

// One SDL call a painter made, with what it passed, so that a frame's calls can be replayed
// without the painter (the render benchmark's baseline).
struct SdlCall {
    enum class Op : uint8_t { Clear, FillRect, Copy, CopyEx, Clip, Geometry };
    Op op = Op::Clear;
    SDL_Color color{};  // draw colour (Clear, FillRect) or colour and alpha mod (textures)
    SDL_Texture* texture = nullptr;
    SDL_Rect src{};
    SDL_FRect dst{};
    double angle = 0;
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    bool clipOn = false;
    SDL_Rect clip{};
    int firstVertex = 0, vertexCount = 0;  // Geometry: a run of SdlCallLog::vertices
};

struct SdlCallLog {
    std::vector<SdlCall> calls;
    std::vector<SDL_Vertex> vertices;
    void Clear() {
        calls.clear();
        vertices.clear();
    }
};

// Draws draw lists on an SDL renderer whose output (or logical size) is the canvas: canvas
// coordinates are y up, SDL's y down. Sprites are decoded once per image file and kept;
// a text is rasterised (white, tinted when drawn) once per change of its string, font, size,
// wrap width or alignment and kept while it is drawn, so a frame in which no text changes
// rasterises nothing. The renderer must outlive the painter.
class SdlPainter {
  public:
    // Where the built-in font is read from.
    static constexpr const char* kBuiltInFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    SdlPainter(SDL_Renderer* renderer, Platform::Vec2 canvas);
    ~SdlPainter();
    SdlPainter(const SdlPainter&) = delete;
    SdlPainter& operator=(const SdlPainter&) = delete;

    // Clears to background, then draws the list's commands in order.
    void Paint(const Platform::DrawList& list, Platform::Color background);

    // TrueType rasterisations made so far.
    uint64_t TextRasterizations() const { return rasterizations_; }
    // Image files decoded so far.
    uint64_t SpriteLoads() const { return spriteLoads_; }
    size_t CachedTexts() const { return texts_.size(); }
    // Records every SDL call of the following frames in log (null: stop recording).
    void SetCallLog(SdlCallLog* log) { log_ = log; }

  private:
    struct SpriteTexture {
        SDL_Texture* texture = nullptr;  // null: the file could not be used
        int width = 0, height = 0;
    };
    struct FontEntry {
        std::string path;
        int size = 0;
        TTF_Font* font = nullptr;  // null: the file could not be opened
    };
    struct TextEntry {
        std::string text;
        const FontEntry* font = nullptr;
        int wrap = 0, align = 0;
        int fit = 0;                     // the rect's height it was fitted to
        SDL_Texture* texture = nullptr;  // null: nothing to show
        int width = 0, height = 0;
        uint64_t lastUsed = 0;
    };
    // A part of a texture in SDL's pixel space: the whole texture's size and the part.
    struct Source {
        SDL_Texture* texture = nullptr;
        int textureWidth = 1, textureHeight = 1;
        float x = 0, y = 0, w = 1, h = 1;  // top-left origin
    };

    void DrawImage(const Platform::DrawCommand& d);
    void DrawText(const Platform::DrawCommand& d);
    void SetClip(const Platform::DrawCommand& d);
    // Draws the part (offset, size) of the command's unscaled rectangle with source.
    void Quad(const Platform::DrawCommand& d, Platform::Vec2 offset, Platform::Vec2 size,
              const Source& source);
    // The part of the rectangle a radial fill shows, as a fan of triangles.
    void RadialFill(const Platform::DrawCommand& d, Platform::Vec2 size, const Source& source);

    const SpriteTexture* SpriteFor(const Platform::Sprite& sprite);
    const FontEntry* FontFor(const Platform::Font* font, int size);
    const TextEntry* TextFor(const Platform::DrawCommand& d);
    void EvictTexts();
    void Log(const SdlCall& call) {
        if (log_) log_->calls.push_back(call);
    }

    SDL_Renderer* renderer_;
    Platform::Vec2 canvas_;
    SDL_Texture* white_ = nullptr;  // one white pixel: plain rectangles that turn, fills
    bool ttfReady_ = false;
    std::unordered_map<std::string, SpriteTexture> sprites_;  // by image file
    std::unordered_map<uint64_t, FontEntry> fonts_;           // by file and size
    std::unordered_map<uint64_t, TextEntry> texts_;           // by content
    std::vector<SDL_Vertex> vertices_;
    uint64_t frame_ = 0;
    uint64_t rasterizations_ = 0;
    uint64_t spriteLoads_ = 0;
    SdlCallLog* log_ = nullptr;
};

}  // namespace App
