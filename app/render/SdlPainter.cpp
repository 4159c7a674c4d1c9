/*
 * Draws a list of image, text and clip commands through an SDL renderer, turning canvas units (y
 * up, placed by centre) into screen pixels (y down). SetView fixes the scale and the visible
 * frame; Paint then walks the commands in order. Images become a quad, nine slices or a radial
 * mesh, and texts are laid out, rasterised and drawn as tinted quads. Sprites, fonts and texts are
 * cached between frames, with the frame counter marking what is in use. The vertex, slice and
 * layout buffers are shared members, so each use must finish before the next refills them.
 */
#include "app/render/SdlPainter.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/media/Resources.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextAnchor.h"

namespace App {

using namespace Platform;

namespace {

// A text not drawn for this many frames gives its texture back.
constexpr uint64_t kTextKeepFrames = 60;
constexpr int kMaxFontSize = 512;
// Also caps the width and height of a rasterised text in pixels.
constexpr int kMaxWrapWidth = 16384;
// A tiled image repeats its sprite at most this often along each axis.
constexpr float kMaxTilesPerAxis = 64;
constexpr int kMinShrunkFontSize = 8;  // text is never shrunk below this to fit its rect

// Passing the hash of one string as the start for the next gives the hash of the two joined, with
// no mark where one ends. Callers therefore compare the full values after a key matches.
uint64_t Fnv(std::string_view s, uint64_t h = 1469598103934665603ull) {
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return h;
}
uint64_t Mix(uint64_t h, uint64_t v) {
    return (h ^ (v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2)));
}

Uint8 Channel(float v) {
    return static_cast<Uint8>(std::lround(Clamp01(v) * 255.0f));
}
SDL_Color ToSdl(const Color& c) {
    return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)};
}

// Whole turns count as not turned: 720 leaves 0 and keeps the pixel-aligned path, while 90 counts
// as turned although its edges are straight.
bool Turned(float degrees) {
    return std::fmod(degrees, 360.0f) != 0;
}

// A clip edge in whole pixels, kept far enough from the ends of int.
int PixelEdge(float v) {
    // The negated test catches NaN as well, which becomes 0; lround has no dependable result for
    // NaN or for values beyond its range.
    if (!(v > -1e6f)) return v != v ? 0 : -1000000;
    if (!(v < 1e6f)) return 1000000;
    return static_cast<int>(std::lround(v));
}

// A place and size that can be drawn at all (animations can produce anything).
bool Drawable(const DrawCommand& d) {
    return std::isfinite(d.center.x) && std::isfinite(d.center.y) && std::isfinite(d.size.x) &&
           std::isfinite(d.size.y) && std::isfinite(d.scale.x) && std::isfinite(d.scale.y) &&
           std::isfinite(d.rotation);
}

}  // namespace

SdlPainter::SdlPainter(SDL_Renderer* renderer, Vec2 canvas)
    : SdlPainter(renderer, MakeCanvasView(CanvasSettings::Sized(canvas), canvas)) {}

SdlPainter::SdlPainter(SDL_Renderer* renderer, const CanvasView& view) : renderer_(renderer) {
    SetView(view);
    // A failure is only kept as a flag: FontFor then gives null for each request, and the
    // destructor skips TTF_Quit.
    ttfReady_ = TTF_Init() == 0;
    // One white pixel, used where a plain rectangle has to be turned or filled radially, which
    // SDL's rectangle fill cannot do.
    if (SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888)) {
        SDL_FillRect(s, nullptr, 0xFFFFFFFFu);
        white_ = SDL_CreateTextureFromSurface(renderer_, s);
        SDL_FreeSurface(s);
        if (white_) SDL_SetTextureBlendMode(white_, SDL_BLENDMODE_BLEND);
    }
    vertices_.reserve(32);
    builtIn_ = {kBuiltInFont, kBuiltInBold, kBuiltInItalic, kBuiltInBoldItalic};
}

// The renderer must still be alive here, as the textures belong to it. Fonts are closed before
// TTF_Quit, which they must not outlive.
SdlPainter::~SdlPainter() {
    for (auto& [key, t] : texts_)
        for (SDL_Texture* texture : {t.texture, t.colored, t.mask})
            if (texture) SDL_DestroyTexture(texture);
    for (auto& [path, s] : sprites_)
        if (s.texture) SDL_DestroyTexture(s.texture);
    for (auto& [key, f] : fonts_)
        if (f.font) TTF_CloseFont(f.font);
    if (white_) SDL_DestroyTexture(white_);
    if (ttfReady_) TTF_Quit();
}

void SdlPainter::SetView(const CanvasView& view) {
    // Texts are rasterised at the screen's scale: a new scale makes them anew.
    if (view.scale != view_.scale) {
        // TextFor does not compare the scale when it looks up an entry, though the scale sets the
        // size of tagged runs, so entries made at the old one cannot be kept.
        for (auto& [key, t] : texts_)
            for (SDL_Texture* texture : {t.texture, t.colored, t.mask})
                if (texture) SDL_DestroyTexture(texture);
        texts_.clear();
    }
    view_ = view;
    // Where the story shows on the screen; beyond it (bars), the letterbox colour.
    const Vec2 a = view.ToScreen({view.visible.xMin(), view.visible.yMax()});
    const Vec2 b = view.ToScreen({view.visible.xMax(), view.visible.yMin()});
    const int x0 = std::max(0, PixelEdge(a.x)), y0 = std::max(0, PixelEdge(a.y));
    const int x1 = std::min(PixelEdge(view.screen.x), PixelEdge(b.x));
    const int y1 = std::min(PixelEdge(view.screen.y), PixelEdge(b.y));
    // A story shown from x 100 to 900 on a 1000 by 600 screen gives {100, 0, 800, 600}, with bars
    // at both sides. At least one pixel is kept each way, so that the clip set from it is not an
    // empty one.
    frame_ = {x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0)};
    bars_ = x0 > 0 || y0 > 0 || x1 < PixelEdge(view.screen.x) || y1 < PixelEdge(view.screen.y);
}

void SdlPainter::Paint(const DrawList& list, Color background) {
    // Counted before anything is drawn: entries stamped with this number are in use now, and
    // EvictSprites and TextFor leave them alone.
    ++frameCount_;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    // The last clip of the previous list still holds at this point, since Paint does not reset it
    // when it ends.
    SDL_RenderSetClipRect(renderer_, nullptr);
    Log({.op = SdlCall::Op::Clip});
    const SDL_Color bg = ToSdl(background);
    if (bars_) {
        const SDL_Color bars = ToSdl(letterbox);
        SDL_SetRenderDrawColor(renderer_, bars.r, bars.g, bars.b, bars.a);
        // SDL_RenderClear ignores the clip rectangle and paints the whole screen in the bar
        // colour, so the background has to follow as a filled rectangle the size of the frame.
        SDL_RenderClear(renderer_);
        Log({.op = SdlCall::Op::Clear, .color = bars});
        SDL_RenderSetClipRect(renderer_, &frame_);
        Log({.op = SdlCall::Op::Clip, .clipOn = true, .clip = frame_});
        SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, bg.a);
        SDL_RenderFillRect(renderer_, &frame_);
        SdlCall fill{.op = SdlCall::Op::FillRect, .color = bg};
        fill.dst = {static_cast<float>(frame_.x), static_cast<float>(frame_.y),
                    static_cast<float>(frame_.w), static_cast<float>(frame_.h)};
        Log(fill);
    } else {
        SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, bg.a);
        SDL_RenderClear(renderer_);
        Log({.op = SdlCall::Op::Clear, .color = bg});
    }
    // Later commands cover earlier ones, and a clip holds for the commands after it until the next
    // clip.
    for (const DrawCommand& d : list.Commands()) {
        switch (d.kind) {
            case DrawKind::Image:
                if (Drawable(d)) DrawImage(d);
                break;
            case DrawKind::Text:
                if (Drawable(d)) DrawText(d);
                break;
            case DrawKind::Clip:
                SetClip(d);
                break;
        }
    }
    if (frameCount_ % kTextKeepFrames == 0) EvictTexts();
}

void SdlPainter::SetClip(const DrawCommand& d) {
    SdlCall call{.op = SdlCall::Op::Clip, .clipOn = d.clipped || bars_};
    if (d.clipped) {
        // SDL reads an empty rectangle as "no clip": keep at least one pixel.
        const Vec2 a = view_.ToScreen({d.clip.xMin(), d.clip.yMax()});
        // Canvas y runs up and screen y down, so yMax gives the top edge and yMin the bottom one.
        const Vec2 b = view_.ToScreen({d.clip.xMax(), d.clip.yMin()});
        int x0 = PixelEdge(a.x), x1 = PixelEdge(b.x);
        int y0 = PixelEdge(a.y), y1 = PixelEdge(b.y);
        if (bars_) {  // never over the bars
            x0 = std::max(x0, frame_.x), y0 = std::max(y0, frame_.y);
            x1 = std::min(x1, frame_.x + frame_.w), y1 = std::min(y1, frame_.y + frame_.h);
        }
        call.clip = {x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0)};
        SDL_RenderSetClipRect(renderer_, &call.clip);
    } else if (bars_) {
        // Ending a clip goes back to the frame, not to the whole screen, so that images reaching
        // past the story's edge stay off the bars.
        call.clip = frame_;
        SDL_RenderSetClipRect(renderer_, &frame_);
    } else {
        SDL_RenderSetClipRect(renderer_, nullptr);
    }
    Log(call);
}

// First finds the part of the texture to show, then how to draw it: sliced and tiled images leave
// early, the others may shrink to keep the sprite's shape and are then cut by the fill. Without a
// texture, for example when the file cannot be decoded, the same steps give a plain rectangle in
// the image's colour.
void SdlPainter::DrawImage(const DrawCommand& d) {
    Source source;
    if (d.sprite) {
        const SpriteTexture* t = SpriteFor(*d.sprite);
        if (t && t->texture) {
            source.texture = t->texture;
            source.textureWidth = t->width;
            source.textureHeight = t->height;
            const Rect& r = d.sprite->rect;
            // The sprite's part is in image pixels with the origin at the bottom left.
            float x0 = 0, y0 = 0, x1 = static_cast<float>(t->width),
                  y1 = static_cast<float>(t->height);
            // A rect without area stands for the whole image. Others are cut to the image with
            // each end held at or after its start, so one that reaches outside gives a smaller or
            // empty part, not a negative one.
            if (r.size.x > 0 && r.size.y > 0) {
                x0 = Clamp(r.xMin(), 0, x1);
                x1 = Clamp(r.xMax(), x0, x1);
                y0 = Clamp(r.yMin(), 0, y1);
                y1 = Clamp(r.yMax(), y0, y1);
            }
            source.x = x0;
            // For a rect of y 0 to 16 in an image 64 pixels high this gives 48: the lowest 16
            // rows, counted from the top as SDL does.
            source.y = static_cast<float>(t->height) - y1;
            source.w = x1 - x0;
            source.h = y1 - y0;
        }
    }
    if (d.imageType == ImageType::Sliced || d.imageType == ImageType::Tiled) {
        if (source.texture && d.sprite) {
            NineSlice(d, source, d.sprite->border);
            return;
        }
        if (!d.fillCenter) return;  // a plain rectangle is all centre
    }
    Vec2 size = d.size;
    if (d.preserveAspect && source.texture && source.w > 0 && source.h > 0 && size.x > 0 &&
        size.y > 0) {
        const float aspect = source.w / source.h;
        // A square sprite in a 200 by 100 rect is drawn 100 by 100. It stays centred, because the
        // size changes and the offset does not.
        if (size.x / size.y > aspect)
            size.x = size.y * aspect;
        else
            size.y = size.x / aspect;
    }
    Vec2 offset;
    if (d.imageType == ImageType::Filled) {
        const float f = Clamp01(d.fillAmount);
        if (f <= 0) return;
        switch (d.fillMethod) {
            case FillMethod::Horizontal:  // from the left
                // The offset comes first because it needs the full width. At a fill of 0.25 and a
                // width of 100 it is -37.5 and the width becomes 25, which covers -50 to -25, the
                // left quarter.
                offset.x = -0.5f * size.x * (1 - f);
                size.x *= f;
                source.w *= f;
                break;
            case FillMethod::Vertical:  // from the bottom
                offset.y = -0.5f * size.y * (1 - f);
                size.y *= f;
                // Moved down by the part cut away, before the height shrinks, so that the sprite's
                // lower rows show and not its upper ones.
                source.y += source.h * (1 - f);
                source.h *= f;
                break;
            case FillMethod::Radial360:  // clockwise from the top
                if (f < 1) {
                    RadialFill(d, size, source);
                    return;
                }
                break;
        }
    }
    Quad(d, offset, size, source);
}

// Cuts one axis into pieces from the low end to the high end, each with its place relative to the
// centre and its stretch of the sprite. Size 100, source 32 and borders of 8 give 8 units at -50
// from source 0, 84 units at -42 from source 8 (16 long) and 8 units at 42 from source 24. Part 0,
// 1 or 2 marks low, middle or high, by which NineSlice knows the centre.
void SdlPainter::SliceAxis(std::vector<Slice>& out, float size, float source, float low, float high,
                           bool tiled) {
    out.clear();
    // Corners wider than the rectangle shrink together, keeping their shares.
    float lowOut = low, highOut = high;
    if (low + high > size && low + high > 0) {
        // Borders of 8 and 8 on a size of 12 become 6 and 6 with no middle; each still shows its
        // whole 8 source pixels, squeezed.
        const float f = size / (low + high);
        lowOut = low * f, highOut = high * f;
    }
    const float middleOut = size - lowOut - highOut, middleIn = source - low - high;
    if (lowOut > 0) out.push_back({-0.5f * size, lowOut, 0, low, 0});
    if (middleOut > 0) {
        const float start = -0.5f * size + lowOut;
        if (!tiled || !(middleIn > 0)) {
            out.push_back({start, middleOut, low, middleIn, 1});
        } else {
            // Tiles at the sprite's size from the low end, the last one cut; a rectangle
            // that would need too many grows its tiles instead.
            float tile = middleIn;
            // A middle of 2000 with tiles of 16 would need 125, so the tile grows to 31.25 and 64
            // of them fill it, each still showing the full 16 source pixels.
            if (middleOut / tile > kMaxTilesPerAxis) tile = middleOut / kMaxTilesPerAxis;
            const float sourcePerUnit = middleIn / tile;
            // The small margin keeps rounding in the sum from adding a last sliver. A middle of 84
            // with tiles of 16 gives five whole tiles and one of 4, which shows 4 source pixels.
            for (float at = 0; at < middleOut - 1e-3f; at += tile) {
                const float len = std::min(tile, middleOut - at);
                out.push_back({start + at, len, low, len * sourcePerUnit, 1});
            }
        }
    }
    if (highOut > 0) out.push_back({0.5f * size - highOut, highOut, source - high, high, 2});
}

// Crosses the row pieces with the column pieces: up to nine when stretched, more when the middle
// repeats. Unturned pieces go to Quad one at a time, where rounding makes their edges meet; turned
// ones gather in vertices_ and go out in one call.
void SdlPainter::NineSlice(const DrawCommand& d, const Source& source, const SpriteBorder& b) {
    const bool tiled = d.imageType == ImageType::Tiled;
    SliceAxis(columns_, d.size.x, source.w, b.left, b.right, tiled);
    SliceAxis(rows_, d.size.y, source.h, b.bottom, b.top, tiled);
    // Turned, the slices go as one mesh: pieces drawn one by one would show seams.
    const bool mesh = Turned(d.rotation);
    const SDL_Color color = ToSdl(d.color);
    if (mesh) {
        if (color.a == 0) return;
        vertices_.clear();
    }
    for (const Slice& row : rows_)
        for (const Slice& column : columns_) {
            if (!d.fillCenter && row.part == 1 && column.part == 1) continue;
            Source part = source;
            part.x = source.x + column.sourceStart;
            part.w = column.sourceLength;
            // Rows count from the bottom of the sprite, SDL's pixels from the top.
            part.y = source.y + source.h - row.sourceStart - row.sourceLength;
            part.h = row.sourceLength;
            if (!mesh) {
                Quad(d, {column.start + 0.5f * column.length, row.start + 0.5f * row.length},
                     {column.length, row.length}, part);
                continue;
            }
            // Uses the signed scale, so a negative one mirrors the mesh by itself where Quad needs
            // flip flags. Texture coordinates are shares of the whole texture, not of the sprite's
            // part.
            auto vertex = [&](float lx, float ly, float u, float v) {
                const Vec2 at =
                    view_.ToScreen(d.center + Rotate({lx * d.scale.x, ly * d.scale.y}, d.rotation));
                SDL_Vertex out;
                out.position = {at.x, at.y};
                out.color = color;
                out.tex_coord = {u / static_cast<float>(source.textureWidth),
                                 v / static_cast<float>(source.textureHeight)};
                return out;
            };
            const float x0 = column.start, x1 = column.start + column.length;
            const float y0 = row.start, y1 = row.start + row.length;
            const SDL_Vertex bl = vertex(x0, y0, part.x, part.y + part.h);
            const SDL_Vertex br = vertex(x1, y0, part.x + part.w, part.y + part.h);
            const SDL_Vertex tl = vertex(x0, y1, part.x, part.y);
            const SDL_Vertex tr = vertex(x1, y1, part.x + part.w, part.y);
            // Two triangles for each piece, sharing the diagonal from bottom left to top right.
            for (const SDL_Vertex& v : {bl, br, tr, bl, tr, tl}) vertices_.push_back(v);
        }
    if (mesh && !vertices_.empty()) {
        SDL_SetTextureScaleMode(source.texture,
                                d.pointFilter ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        // The tint travels in the vertex colours here, whereas Quad sets it on the texture, where
        // it stays until it is changed.
        SDL_SetTextureColorMod(source.texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(source.texture, 255);
        SDL_RenderGeometry(renderer_, source.texture, vertices_.data(),
                           static_cast<int>(vertices_.size()), nullptr, 0);
        if (log_) {
            SdlCall call{.op = SdlCall::Op::Geometry, .texture = source.texture};
            // vertices_ is refilled by the next mesh, so the log takes its own copy and remembers
            // where it starts.
            call.firstVertex = static_cast<int>(log_->vertices.size());
            call.vertexCount = static_cast<int>(vertices_.size());
            log_->vertices.insert(log_->vertices.end(), vertices_.begin(), vertices_.end());
            Log(call);
        }
    }
}

// Draws one rectangle, upright or turned: a whole image, a straight fill, a slice or a text layer.
// The offset is measured from the command's centre in unscaled units, and scales and turns with
// the command, so the pieces of one image stay together.
void SdlPainter::Quad(const DrawCommand& d, Vec2 offset, Vec2 size, const Source& source) {
    const float w = size.x * std::fabs(d.scale.x) * view_.scale;
    const float h = size.y * std::fabs(d.scale.y) * view_.scale;
    // Negated so that a NaN size is dropped along with an empty one.
    if (!(w > 0) || !(h > 0)) return;
    const SDL_Color color = ToSdl(d.color);
    if (color.a == 0) return;
    const Vec2 at =
        view_.ToScreen(d.center + Rotate({offset.x * d.scale.x, offset.y * d.scale.y}, d.rotation));
    SdlCall call;
    call.dst = {at.x - 0.5f * w, at.y - 0.5f * h, w, h};
    call.color = color;
    const bool turned = Turned(d.rotation);
    if (!turned) {
        // Whole pixels on both edges, so that pieces side by side (the slices of a nine-slice
        // image) meet without a seam.
        const float x0 = std::round(call.dst.x), y0 = std::round(call.dst.y);
        // Edges are rounded, not sizes: two pieces that meet at 10.4 both take 10. A piece whose
        // edges round to the same pixel is dropped.
        const float x1 = std::round(call.dst.x + call.dst.w),
                    y1 = std::round(call.dst.y + call.dst.h);
        if (x1 <= x0 || y1 <= y0) return;
        call.dst = {x0, y0, x1 - x0, y1 - y0};
    }
    // The size above is taken without its sign, so a negative scale shows up here as a mirrored
    // texture.
    call.flip = static_cast<SDL_RendererFlip>((d.scale.x < 0 ? SDL_FLIP_HORIZONTAL : 0) |
                                              (d.scale.y < 0 ? SDL_FLIP_VERTICAL : 0));

    if (!source.texture && !turned) {
        call.op = SdlCall::Op::FillRect;
        SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
        SDL_RenderFillRectF(renderer_, &call.dst);
        Log(call);
        return;
    }
    call.texture = source.texture ? source.texture : white_;
    if (!call.texture) return;
    if (source.texture) {
        // SDL takes the source part in whole pixels. Rounding both ends lets neighbouring parts
        // share an edge; a very thin part can round to nothing and is then not drawn.
        const int x0 = static_cast<int>(std::lround(source.x));
        const int y0 = static_cast<int>(std::lround(source.y));
        const int x1 = static_cast<int>(std::lround(source.x + source.w));
        const int y1 = static_cast<int>(std::lround(source.y + source.h));
        if (x1 <= x0 || y1 <= y0) return;
        call.src = {x0, y0, x1 - x0, y1 - y0};
    } else {
        call.src = {0, 0, 1, 1};
    }
    // Set anew for each draw, since commands using the same file share the texture and it still
    // carries the last tint.
    SDL_SetTextureColorMod(call.texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(call.texture, color.a);
    SDL_SetTextureScaleMode(call.texture,
                            d.pointFilter ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    if (!turned && call.flip == SDL_FLIP_NONE) {
        call.op = SdlCall::Op::Copy;
        SDL_RenderCopyF(renderer_, call.texture, &call.src, &call.dst);
    } else {
        // SDL turns clockwise on a y-down screen: the same turn seen the other way up.
        call.op = SdlCall::Op::CopyEx;
        call.angle = -static_cast<double>(d.rotation);
        // With no centre given, SDL turns about the middle of dst, which is the point where the
        // rotated offset has already put this piece.
        SDL_RenderCopyExF(renderer_, call.texture, &call.src, &call.dst, call.angle, nullptr,
                          call.flip);
    }
    Log(call);
}

// Builds a fan of triangles from the centre to the outline, by way of the corners inside the
// angle. DrawImage sends fills above 0 and below 1 here. At 0.5 the angle is 180: the outline is
// the top, the two right corners and the middle of the bottom edge, which makes three triangles.
void SdlPainter::RadialFill(const DrawCommand& d, Vec2 size, const Source& source) {
    const SDL_Color color = ToSdl(d.color);
    SDL_Texture* texture = source.texture ? source.texture : white_;
    if (color.a == 0 || !texture) return;
    // Boundary points of the rectangle seen as the square [-1, 1]², by angle clockwise from
    // the top: the fill covers the fan from the centre over [0, 360° x fill).
    const float end = 360.0f * Clamp01(d.fillAmount);
    // Stretches the direction until its larger part is 1, which puts it on the square's border: 90
    // degrees gives (1, 0) and 45 gives (1, 1). The larger part of a unit direction is at least
    // about 0.7, so the division is sound.
    auto edge = [](float degrees) {
        const float r = degrees * kDegToRad;
        const Vec2 dir{std::sin(r), std::cos(r)};
        const float m = std::max(std::fabs(dir.x), std::fabs(dir.y));
        return Vec2{dir.x / m, dir.y / m};
    };
    Vec2 outline[6];
    int n = 0;
    outline[n++] = {0, 1};
    constexpr Vec2 kCorners[4] = {{1, 1}, {1, -1}, {-1, -1}, {-1, 1}};
    // Strictly less, so that a corner lying exactly at the end angle comes once, from edge, and
    // not twice.
    for (int i = 0; i < 4 && 45.0f + 90.0f * static_cast<float>(i) < end; ++i)
        outline[n++] = kCorners[i];
    outline[n++] = edge(end);

    auto vertex = [&](Vec2 unit) {
        // The square is stretched to the image's size afterwards, so the first corner is reached
        // at a fill of 0.125 whatever the image's shape.
        const Vec2 local{unit.x * 0.5f * size.x * d.scale.x, unit.y * 0.5f * size.y * d.scale.y};
        const Vec2 at = view_.ToScreen(d.center + Rotate(local, d.rotation));
        SDL_Vertex v;
        v.position = {at.x, at.y};
        v.color = color;
        if (source.texture) {
            // A unit.y of 1 is the top of the image, which has the smallest y in the texture,
            // hence 1 - unit.y.
            v.tex_coord = {(source.x + 0.5f * (unit.x + 1) * source.w) /
                               static_cast<float>(source.textureWidth),
                           (source.y + 0.5f * (1 - unit.y) * source.h) /
                               static_cast<float>(source.textureHeight)};
        } else {
            v.tex_coord = {0.5f, 0.5f};
        }
        return v;
    };
    vertices_.clear();
    const SDL_Vertex centre = vertex({0, 0});
    for (int i = 0; i + 1 < n; ++i) {
        vertices_.push_back(centre);
        vertices_.push_back(vertex(outline[i]));
        vertices_.push_back(vertex(outline[i + 1]));
    }
    // The tint is in the vertices.
    SDL_SetTextureScaleMode(texture, d.pointFilter ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    SDL_RenderGeometry(renderer_, texture, vertices_.data(), static_cast<int>(vertices_.size()),
                       nullptr, 0);
    if (log_) {
        SdlCall call{.op = SdlCall::Op::Geometry, .texture = texture};
        call.firstVertex = static_cast<int>(log_->vertices.size());
        call.vertexCount = static_cast<int>(vertices_.size());
        log_->vertices.insert(log_->vertices.end(), vertices_.begin(), vertices_.end());
        Log(call);
    }
}

void SdlPainter::DrawText(const DrawCommand& d) {
    const TextEntry* t = TextFor(d);
    // An entry can lack a texture when there was nothing to draw or a surface could not be made.
    if (!t || !t->texture) return;
    // The block of lines (rasterised in screen pixels) sits in the unscaled rectangle by
    // the alignment.
    const float w = static_cast<float>(t->width) / view_.scale;
    const float h = static_cast<float>(t->height) / view_.scale;
    Vec2 offset;
    switch (AnchorColumn(d.alignment)) {
        case 0:
            // A block 50 wide in a rect 200 wide moves by -75, which puts its left edge on the
            // rect's.
            offset.x = -0.5f * d.size.x + 0.5f * w;
            break;
        case 2:
            offset.x = 0.5f * d.size.x - 0.5f * w;
            break;
        default:
            break;
    }
    switch (AnchorRow(d.alignment)) {
        case 0:
            offset.y = 0.5f * d.size.y - 0.5f * h;
            break;
        case 2:
            offset.y = -0.5f * d.size.y + 0.5f * h;
            break;
        default:
            break;
    }
    auto layer = [&](SDL_Texture* texture, const DrawCommand& as) {
        Source source{texture,
                      t->width,
                      t->height,
                      0,
                      0,
                      static_cast<float>(t->width),
                      static_cast<float>(t->height)};
        Quad(as, offset, {w, h}, source);
    };
    if (d.silhouette) {
        // The mask holds coloured runs in white as well, so the whole text takes one colour. It is
        // made when some run has a colour; otherwise the plain texture already holds all the
        // glyphs.
        layer(t->mask ? t->mask : t->texture, d);
        return;
    }
    layer(t->texture, d);
    if (t->colored) {
        // Runs with a colour of their own keep it; the text's alpha still fades them.
        DrawCommand own = d;
        own.color = {1, 1, 1, d.color.a};
        layer(t->colored, own);
    }
}

// Textures are kept by file, so sprites cut from one image share one. A file that fails the check
// or the decoder stays in the map without a texture and is not read again; a sprite turned away by
// the budget is not stored, so the next draw tries it again.
const SdlPainter::SpriteTexture* SdlPainter::SpriteFor(const Sprite& sprite) {
    if (sprite.absolutePath.empty()) return nullptr;
    auto it = sprites_.find(sprite.absolutePath);
    if (it != sprites_.end()) {
        it->second.lastUsed = frameCount_;
        return &it->second;
    }
    SpriteTexture entry;
    entry.lastUsed = frameCount_;
    ++spriteLoads_;
    // The file is held to the image limits again before it is decoded: it may have changed
    // since the story was checked, and a decoder allocates what the header asks for.
    std::string why;
    const auto size = Platform::DecodableImageSize(sprite.absolutePath, &why);
    if (!size) return &sprites_.emplace(sprite.absolutePath, entry).first->second;
    // Four bytes a pixel, multiplied in 64 bits: an image of 2048 by 2048 counts as 16 MiB.
    const uint64_t bytes = static_cast<uint64_t>(size->first) * size->second * 4;
    if (spriteBytes_ + bytes > spriteBudget_) EvictSprites(bytes);
    // Still over the budget with only this frame's sprites held: not drawn this frame.
    if (spriteBytes_ + bytes > spriteBudget_) return nullptr;
    if (SDL_Surface* s = IMG_Load(sprite.absolutePath.c_str())) {
        entry.texture = SDL_CreateTextureFromSurface(renderer_, s);
        entry.width = s->w;
        entry.height = s->h;
        SDL_FreeSurface(s);
        if (entry.texture) {
            SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
            entry.bytes = bytes;
            spriteBytes_ += bytes;
        }
    }
    return &sprites_.emplace(sprite.absolutePath, entry).first->second;
}

// Goes through the map in its own order, not by age, and stops once the new image fits. Textures
// stamped with this frame stay; so do entries without one, which would free nothing and record
// that their file failed.
void SdlPainter::EvictSprites(uint64_t needed) {
    for (auto it = sprites_.begin();
         it != sprites_.end() && spriteBytes_ + needed > spriteBudget_;) {
        if (it->second.lastUsed == frameCount_ || !it->second.texture) {
            ++it;
            continue;
        }
        SDL_DestroyTexture(it->second.texture);
        spriteBytes_ -= it->second.bytes;
        it = sprites_.erase(it);
    }
}

// Gives one entry for each set of four paths. TextFor takes its address as the family's identity,
// so an entry must not move or go while texts that point to it are cached.
const SdlPainter::FamilyEntry* SdlPainter::FamilyFor(const Font* font) {
    if (!font || font->absolutePath.empty()) return &builtIn_;
    uint64_t key = Fnv(font->boldItalicPath,
                       Fnv(font->italicPath, Fnv(font->boldPath, Fnv(font->absolutePath))));
    // Another family may hold this key, so the paths are compared and the search steps to the next
    // key until it meets a match or a free place.
    for (;; ++key) {
        auto it = families_.find(key);
        if (it == families_.end()) break;
        const FamilyEntry& f = it->second;
        if (f.regular == font->absolutePath && f.bold == font->boldPath &&
            f.italic == font->italicPath && f.boldItalic == font->boldItalicPath)
            return &f;
    }
    return &families_
                .emplace(key, FamilyEntry{font->absolutePath, font->boldPath, font->italicPath,
                                          font->boldItalicPath})
                .first->second;
}

// The style is set on the open font itself, so each mix of path, size and made style needs a
// handle of its own. A failed open is stored as null and not repeated.
TTF_Font* SdlPainter::OpenFont(const std::string& path, int size, int madeStyle) {
    for (uint64_t key =
             Mix(Mix(Fnv(path), static_cast<uint64_t>(size)), static_cast<uint64_t>(madeStyle));
         ; ++key) {
        auto it = fonts_.find(key);
        if (it != fonts_.end()) {
            const FontEntry& f = it->second;
            if (f.size == size && f.madeStyle == madeStyle && f.path == path) return f.font;
            continue;
        }
        FontEntry entry;
        entry.path = path;
        entry.size = size;
        entry.madeStyle = madeStyle;
        entry.font = TTF_OpenFont(entry.path.c_str(), size);
        if (entry.font && madeStyle) TTF_SetFontStyle(entry.font, madeStyle);
        return fonts_.emplace(key, std::move(entry)).first->second.font;
    }
}

// Tries the style's own file, then the regular one with the style made by SDL_ttf, then the same
// on the built-in family; null means that all failed. The test by address works because FamilyFor
// hands out builtIn_ itself, and it limits the recursion to one step.
TTF_Font* SdlPainter::FontFor(const FamilyEntry& family, int size, bool bold, bool italic) {
    if (!ttfReady_) return nullptr;
    const std::string& own = bold && italic ? family.boldItalic
                             : bold         ? family.bold
                             : italic       ? family.italic
                                            : family.regular;
    if (!own.empty())
        if (TTF_Font* f = OpenFont(own, size, 0)) return f;
    // No file of the style's own: the style is made from the regular file.
    const int made = (bold ? TTF_STYLE_BOLD : 0) | (italic ? TTF_STYLE_ITALIC : 0);
    if (TTF_Font* f = OpenFont(family.regular, size, made)) return f;
    // A story font that cannot be read falls back on the built-in one.
    return &family == &builtIn_ ? nullptr : FontFor(builtIn_, size, bold, italic);
}

// Finds the cached texture of a text or makes it. Colour, place and command scale are not part of
// the key, as they are applied when the texture is drawn, so a text can fade or move without being
// rasterised again.
const SdlPainter::TextEntry* SdlPainter::TextFor(const DrawCommand& d) {
    if (d.text.empty() || d.fontSize <= 0) return nullptr;
    const FamilyEntry* family = FamilyFor(d.font);
    // Laid out in screen pixels, so that text stays sharp on any screen.
    const int size = std::clamp(
        static_cast<int>(
            std::lround(static_cast<float>(std::min(d.fontSize, kMaxFontSize)) * view_.scale)),
        1, kMaxFontSize);
    const float width = std::min(d.size.x * view_.scale, static_cast<float>(kMaxWrapWidth));
    const int wrap = width >= 1 ? static_cast<int>(std::lround(width)) : 0;
    const int align = AnchorColumn(d.alignment);
    const float spacing = std::isfinite(d.lineSpacing) ? Clamp(d.lineSpacing, 0, 100) : 1;
    // The size is at most 512, so wrap * 1024 + size differs for each pair of the two. Texts that
    // still end up with the same mixed key are told apart by the full comparison below.
    uint64_t key = Mix(Mix(Mix(Mix(Fnv(d.text), reinterpret_cast<uintptr_t>(family)),
                               static_cast<uint64_t>(wrap) * 1024 + static_cast<uint64_t>(size)),
                           static_cast<uint64_t>(align) * 2 + (d.richText ? 1 : 0)),
                       static_cast<uint64_t>(std::lround(spacing * 1000)));
    // The rect's height in screen pixels: text taller than it is set smaller until it fits.
    const int fit = static_cast<int>(std::lround(std::min(d.size.y * view_.scale, 1e6f)));
    key = Mix(key, static_cast<uint64_t>(fit));
    TextEntry* slot = nullptr;
    for (;; ++key) {
        auto it = texts_.find(key);
        if (it == texts_.end()) {
            slot = &texts_[key];
            break;
        }
        TextEntry& t = it->second;
        if (t.family == family && t.asked == size && t.wrap == wrap && t.align == align &&
            t.rich == d.richText && t.lineSpacing == spacing && t.fit == fit && t.text == d.text) {
            t.lastUsed = frameCount_;
            return &t;
        }
        // A different text under the same key: take the slot when it is not in use now.
        if (t.lastUsed != frameCount_) {
            slot = &t;
            break;
        }
    }
    for (SDL_Texture* texture : {slot->texture, slot->colored, slot->mask})
        if (texture) SDL_DestroyTexture(texture);
    slot->texture = slot->colored = slot->mask = nullptr;
    slot->text.assign(d.text);
    slot->family = family;
    // asked keeps the size the text is looked up by, while FitToHeight may lower size; comparing
    // the lowered one would miss on each frame.
    slot->asked = slot->size = size;
    slot->wrap = wrap;
    slot->align = align;
    slot->rich = d.richText;
    slot->lineSpacing = spacing;
    slot->lastUsed = frameCount_;
    slot->fit = fit;
    slot->width = slot->height = 0;
    ++rasterizations_;
    // The order matters: FitToHeight leaves the accepted layout in runs_ and layout_, and
    // Rasterise draws from those.
    FitToHeight(*slot);
    Rasterise(*slot);
    return slot;
}

void SdlPainter::FitToHeight(TextEntry& e) {
    // Wrapped at the rect's width; text taller than its rect (a large text scale) is set
    // smaller until it fits, rather than overflow. A size too large stops being laid out
    // where its lines pass the rect, so each costs about what of it fits.
    for (;;) {
        // The last round is laid out without a height limit and accepted as it is, so text at the
        // smallest size may still overflow. The first round is already the last for a rect without
        // height, one as tall as the surface cap, or text of 8 pixels or less.
        const bool last =
            e.fit <= 0 || e.fit >= kMaxWrapWidth || e.size * 9 / 10 < kMinShrunkFontSize;
        LayOut(e, last ? 0 : e.fit);
        if (last || (!layout_.Overflowed() && Extent(e.lineSpacing).height <= e.fit)) return;
        // Whole-number steps: 40, 36, 32, 28 and so on down to 9 and 8. Runs with a size tag keep
        // their own size, so a text can reach the smallest step and still be too tall.
        e.size = e.size * 9 / 10;
    }
}

void SdlPainter::LayOut(const TextEntry& e, int heightLimit) {
    // Held to the label limits: a text set at run time (typed, built by a component) may pass
    // what the story was checked for.
    const std::string_view text = Platform::TextWithinLimits(e.text);
    // e.size is already in screen pixels, while sizes in tags are not, so the view's scale is
    // passed for them. DrawGlyphs later applies the resulting offsets to the whole e.text, so the
    // limited view has to begin where that text does.
    ParseRichText(text, e.rich, e.size, kMaxFontSize, runs_, view_.scale);
    // Runs next to each other often share a style: one font look-up for them.
    runFonts_.clear();
    TTF_Font* font = nullptr;
    const TextRun* previous = nullptr;
    for (const TextRun& run : runs_) {
        if (!previous || run.size != previous->size || run.bold != previous->bold ||
            run.italic != previous->italic)
            font = FontFor(*e.family, run.size, run.bold, run.italic);
        runFonts_.push_back(font);
        previous = &run;
    }
    layout_.LayOut(text, runs_, runFonts_, FontFor(*e.family, e.size, false, false), e.wrap,
                   {heightLimit, e.lineSpacing});
}

// Each line but the last adds its skip times the spacing, the last its ascent and descent. Three
// lines of skip 20, ascent 15 and descent 5 at spacing 1.5 give 30 + 30 + 20 = 80. Rounding is
// done line by line as in DrawGlyphs; otherwise the drawn lines would drift from the measured
// height.
SdlPainter::TextSize SdlPainter::Extent(float lineSpacing) const {
    const std::vector<TextLayout::Line>& lines = layout_.lines();
    int width = 0, height = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        width = std::max(width, lines[i].width);
        const float advance = static_cast<float>(lines[i].skip) * lineSpacing;
        height = i + 1 < lines.size() ? height + static_cast<int>(std::lround(advance))
                                      : height + lines[i].ascent + lines[i].descent;
    }
    width = std::min(width, kMaxWrapWidth);
    height = std::min(height, kMaxWrapWidth);
    if (width <= 0 || height <= 0) return {};
    return {width, height};
}

namespace {

// Draws src over dst at (dx, dy), both 32-bit ARGB; asWhite draws src's coverage in white.
void Over(SDL_Surface* dst, SDL_Surface* src, int dx, int dy, bool asWhite) {
    // Visits just the overlap, so glyphs that hang past an edge are cut and not written outside
    // dst.
    const int x0 = std::max(0, dx), y0 = std::max(0, dy);
    const int x1 = std::min(dst->w, dx + src->w), y1 = std::min(dst->h, dy + src->h);
    for (int y = y0; y < y1; ++y) {
        auto* out = reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) + y * dst->pitch);
        const auto* in = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) +
                                                         (y - dy) * src->pitch);
        for (int x = x0; x < x1; ++x) {
            const Uint32 s = in[x - dx];
            const Uint32 sa = s >> 24;
            if (sa == 0) continue;
            const Uint32 d = out[x];
            const Uint32 da = d >> 24;
            const Uint32 keep = da * (255 - sa) / 255;  // dst's share left under src
            const Uint32 a = sa + keep;
            // The average of both colours, weighted by what each contributes to the alpha; a is
            // above zero because sa is. White at alpha 128 over opaque black keeps 127 of the
            // black, so the alpha is 255 and the channel 255 * 128 / 255 = 128.
            auto channel = [&](int shift) {
                const Uint32 sc = asWhite ? 255 : (s >> shift) & 0xFF;
                const Uint32 dc = (d >> shift) & 0xFF;
                return ((sc * sa + dc * keep) / a) << shift;
            };
            out[x] = (a << 24) | channel(16) | channel(8) | channel(0);
        }
    }
}

// Starts fully transparent, so that the first glyph drawn by Over keeps its colour and alpha
// unchanged. Null when SDL cannot make the surface.
SDL_Surface* BlankSurface(int width, int height) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (s) SDL_FillRect(s, nullptr, 0);
    return s;
}

}  // namespace

// Draws the layout now in layout_ onto surfaces and turns them into textures. If a surface cannot
// be made, the entry keeps no texture but stays cached, so the work is not repeated on each frame.
void SdlPainter::Rasterise(TextEntry& e) {
    const TextSize size = Extent(e.lineSpacing);
    if (size.width <= 0) return;
    bool anyColored = false;
    for (const TextRun& r : runs_) anyColored = anyColored || r.colored;
    TextSurfaces s{BlankSurface(size.width, size.height), nullptr, nullptr};
    if (anyColored) {
        s.colored = BlankSurface(size.width, size.height);
        s.mask = BlankSurface(size.width, size.height);
    }
    if (!s.plain || (anyColored && (!s.colored || !s.mask))) {
        for (SDL_Surface* surface : {s.plain, s.colored, s.mask}) SDL_FreeSurface(surface);
        return;
    }
    DrawGlyphs(e, size.width, s);
    auto texture = [&](SDL_Surface* surface) -> SDL_Texture* {
        if (!surface) return nullptr;
        SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, surface);
        SDL_FreeSurface(surface);
        if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        return t;
    };
    e.texture = texture(s.plain);
    e.colored = texture(s.colored);
    e.mask = texture(s.mask);
    e.width = size.width;
    e.height = size.height;
}

void SdlPainter::DrawGlyphs(const TextEntry& e, int width, const TextSurfaces& s) {
    const std::vector<TextLayout::Piece>& pieces = layout_.pieces();
    int top = 0;
    for (const TextLayout::Line& line : layout_.lines()) {
        // In a block 100 wide, a line of 60 moves by 0, 20 or 40 for left, centre or right.
        const int shift = e.align == 0   ? 0
                          : e.align == 1 ? (width - line.width) / 2
                                         : width - line.width;
        const int baseline = top + line.ascent;
        for (size_t i = line.firstPiece; i < line.endPiece; ++i) {
            const TextLayout::Piece& p = pieces[i];
            if (p.space) continue;
            const TextRun& run = runs_[p.run];
            const SDL_Color ink =
                run.colored ? SDL_Color{run.r, run.g, run.b, run.a} : SDL_Color{255, 255, 255, 255};
            // SDL_ttf reads up to a terminating null, which a piece inside a longer text lacks, so
            // the piece is copied into a reused string.
            scratch_.assign(std::string_view(e.text).substr(p.begin, p.end - p.begin));
            SDL_Surface* glyphs = TTF_RenderUTF8_Blended(p.font, scratch_.c_str(), ink);
            if (!glyphs) continue;
            // Over reads pixels as 32-bit ARGB, so any other format is converted first.
            if (glyphs->format->format != SDL_PIXELFORMAT_ARGB8888) {
                SDL_Surface* converted =
                    SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_ARGB8888, 0);
                SDL_FreeSurface(glyphs);
                glyphs = converted;
                if (!glyphs) continue;
            }
            // A glyph surface has its baseline at the font's ascent. With a line ascent of 30 and
            // a font ascent of 18 the piece starts 12 below the line's top, so mixed sizes stand
            // on one baseline.
            const int gx = shift + p.x, gy = baseline - TTF_FontAscent(p.font);
            Over(run.colored ? s.colored : s.plain, glyphs, gx, gy, false);
            if (s.mask) Over(s.mask, glyphs, gx, gy, true);
            SDL_FreeSurface(glyphs);
        }
        top += static_cast<int>(std::lround(static_cast<float>(line.skip) * e.lineSpacing));
    }
}

// Paint calls this every 60 frames, so a text goes at the first check more than 60 frames after
// its last use: one last drawn in frame 5 stays at frame 60 and goes at 120. Entries without a
// texture go too, after which such a text is tried again.
void SdlPainter::EvictTexts() {
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (it->second.lastUsed + kTextKeepFrames < frameCount_) {
            for (SDL_Texture* texture : {it->second.texture, it->second.colored, it->second.mask})
                if (texture) SDL_DestroyTexture(texture);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace App
