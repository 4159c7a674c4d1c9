#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/render/RichText.h"
#include "app/render/TextLayout.h"
#include "platform/core/Canvas.h"
#include "platform/core/Math.h"
#include "platform/media/Resources.h"
#include "platform/render/DrawList.h"
#include "platform/story/MediaLimits.h"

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
// a text is laid out with its styled runs and rasterised (white, tinted when drawn) once per
// change of its string, font, size, wrap width, alignment, rich-text setting or line
// spacing and kept while it is drawn, so a frame in which no text changes rasterises
// nothing. The renderer must outlive the painter.
class SdlPainter {
  public:
    // Where the built-in font family is read from.
    static constexpr const char* kBuiltInFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kBuiltInBold =
        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    static constexpr const char* kBuiltInItalic =
        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Oblique.ttf";
    static constexpr const char* kBuiltInBoldItalic =
        "/usr/share/fonts/truetype/dejavu/DejaVuSans-BoldOblique.ttf";

    // A painter whose output is the canvas itself, or a screen showing it as view says.
    SdlPainter(SDL_Renderer* renderer, Platform::Vec2 canvas);
    SdlPainter(SDL_Renderer* renderer, const Platform::CanvasView& view);
    ~SdlPainter();
    SdlPainter(const SdlPainter&) = delete;
    SdlPainter& operator=(const SdlPainter&) = delete;

    // Clears to background, then draws the list's commands in order. Beyond the part of the
    // screen that shows the story (when it fits the canvas in), the screen is letterbox.
    void Paint(const Platform::DrawList& list, Platform::Color background);
    // The screen (its size in the renderer's pixels) and where the canvas lies on it.
    void SetView(const Platform::CanvasView& view);
    const Platform::CanvasView& view() const { return view_; }
    Platform::Color letterbox = Platform::Color::Black();

    // TrueType rasterisations made so far.
    uint64_t TextRasterizations() const { return rasterizations_; }
    // Image files decoded so far.
    uint64_t SpriteLoads() const { return spriteLoads_; }
    // Bytes of decoded sprites held now, within the budget (Platform::kMaxDecodedImageBytes
    // unless set otherwise).
    uint64_t SpriteBytes() const { return spriteBytes_; }
    void SetSpriteBudget(uint64_t bytes) { spriteBudget_ = bytes; }
    size_t CachedTexts() const { return texts_.size(); }
    // Records every SDL call of the following frames in log (null: stop recording).
    void SetCallLog(SdlCallLog* log) { log_ = log; }

  private:
    struct SpriteTexture {
        SDL_Texture* texture = nullptr;  // null: the file could not be used
        int width = 0, height = 0;
        uint64_t bytes = 0;     // decoded size, counted against the sprite budget
        uint64_t lastUsed = 0;  // the frame it was last drawn in
    };
    // The files of a font family; a style without one is made from the regular file.
    struct FamilyEntry {
        std::string regular, bold, italic, boldItalic;
    };
    struct FontEntry {
        std::string path;
        int size = 0;
        int madeStyle = 0;         // TTF_STYLE_* made from a file without it
        TTF_Font* font = nullptr;  // null: the file could not be opened
    };
    struct TextEntry {
        std::string text;
        const FamilyEntry* family = nullptr;
        int asked = 0;  // the size asked for (screen pixels)
        int size = 0;   // the size laid out at: asked, or smaller to fit the rect
        int wrap = 0, align = 0;
        bool rich = false;
        float lineSpacing = 1;
        int fit = 0;  // the rect's height (screen pixels) it was fitted to
        // The glyphs in the text's colour (white, tinted when drawn), those of runs with a
        // colour of their own, and all of them in white (for outlines and shadows); the
        // last two only when some run has a colour.
        SDL_Texture* texture = nullptr;  // null: nothing to show
        SDL_Texture* colored = nullptr;
        SDL_Texture* mask = nullptr;
        int width = 0, height = 0;
        uint64_t lastUsed = 0;
    };
    struct TextSize {
        int width = 0, height = 0;  // 0 x 0: nothing to show
    };
    struct TextSurfaces {
        SDL_Surface *plain, *colored, *mask;  // as TextEntry's textures
    };
    // A part of a texture in SDL's pixel space: the whole texture's size and the part.
    struct Source {
        SDL_Texture* texture = nullptr;
        int textureWidth = 1, textureHeight = 1;
        float x = 0, y = 0, w = 1, h = 1;  // top-left origin
    };

    // One column or row of a nine-slice: where it is in the unscaled rectangle (from its
    // centre) and which part of the sprite it shows (from the sprite's low edge), and
    // whether it is the low border (0), the middle (1) or the high border (2).
    struct Slice {
        float start, length, sourceStart, sourceLength;
        int part;
    };

    void DrawImage(const Platform::DrawCommand& d);
    // A sliced or tiled image: borders keep their size, the middle stretches or repeats.
    void NineSlice(const Platform::DrawCommand& d, const Source& source,
                   const Platform::SpriteBorder& border);
    static void SliceAxis(std::vector<Slice>& out, float size, float source, float low, float high,
                          bool tiled);
    void DrawText(const Platform::DrawCommand& d);
    void SetClip(const Platform::DrawCommand& d);
    // Draws the part (offset, size) of the command's unscaled rectangle with source.
    void Quad(const Platform::DrawCommand& d, Platform::Vec2 offset, Platform::Vec2 size,
              const Source& source);
    // The part of the rectangle a radial fill shows, as a fan of triangles.
    void RadialFill(const Platform::DrawCommand& d, Platform::Vec2 size, const Source& source);

    const SpriteTexture* SpriteFor(const Platform::Sprite& sprite);
    const FamilyEntry* FamilyFor(const Platform::Font* font);
    // The family's font for a size and style (falling back on the built-in family when the
    // story's file cannot be read); null when none can be opened.
    TTF_Font* FontFor(const FamilyEntry& family, int size, bool bold, bool italic);
    TTF_Font* OpenFont(const std::string& path, int size, int madeStyle);
    // Lets go of sprites not drawn in this frame until `needed` more bytes fit the budget.
    void EvictSprites(uint64_t needed);
    const TextEntry* TextFor(const Platform::DrawCommand& d);
    // Lays the entry's text out at its size, or smaller until it fits its rect's height.
    void FitToHeight(TextEntry& entry);
    // Lays the entry's text out at its size (stopping once it is taller than a height limit
    // other than 0).
    void LayOut(const TextEntry& entry, int heightLimit);
    // The size of the text as laid out.
    TextSize Extent(float lineSpacing) const;
    // Rasterises the text as laid out.
    void Rasterise(TextEntry& entry);
    void DrawGlyphs(const TextEntry& entry, int width, const TextSurfaces& surfaces);
    void EvictTexts();
    void Log(const SdlCall& call) {
        if (log_) log_->calls.push_back(call);
    }

    SDL_Renderer* renderer_;
    Platform::CanvasView view_;
    SDL_Rect frame_{};              // the screen pixels that show the story
    bool bars_ = false;             // whether some do not
    SDL_Texture* white_ = nullptr;  // one white pixel: plain rectangles that turn, fills
    bool ttfReady_ = false;
    std::unordered_map<std::string, SpriteTexture> sprites_;  // by image file
    std::unordered_map<uint64_t, FontEntry> fonts_;           // by file, size and made style
    std::unordered_map<uint64_t, FamilyEntry> families_;      // by files
    FamilyEntry builtIn_;
    std::unordered_map<uint64_t, TextEntry> texts_;  // by content
    std::vector<SDL_Vertex> vertices_;
    std::vector<Slice> columns_, rows_;
    // Text layout's working space.
    std::vector<TextRun> runs_;
    std::vector<TTF_Font*> runFonts_;
    TextLayout layout_;
    std::string scratch_;
    uint64_t frameCount_ = 0;
    uint64_t rasterizations_ = 0;
    uint64_t spriteLoads_ = 0;
    uint64_t spriteBytes_ = 0;  // decoded sprites held now
    uint64_t spriteBudget_ = Platform::kMaxDecodedImageBytes;
    SdlCallLog* log_ = nullptr;
};

}  // namespace App
