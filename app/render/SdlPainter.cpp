#include "app/render/SdlPainter.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/media/Resources.h"
#include "platform/ui/TextAnchor.h"

namespace App {

using namespace Platform;

namespace {

// A text not drawn for this many frames gives its texture back.
constexpr uint64_t kTextKeepFrames = 60;
constexpr int kMaxFontSize = 512;
constexpr int kMaxWrapWidth = 16384;
constexpr int kMinShrunkFontSize = 8;  // text is never shrunk below this to fit its rect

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

bool Turned(float degrees) {
    return std::fmod(degrees, 360.0f) != 0;
}

// A clip edge in whole pixels, kept far enough from the ends of int.
int PixelEdge(float v) {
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

SdlPainter::SdlPainter(SDL_Renderer* renderer, Vec2 canvas) : renderer_(renderer), canvas_(canvas) {
    ttfReady_ = TTF_Init() == 0;
    if (SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888)) {
        SDL_FillRect(s, nullptr, 0xFFFFFFFFu);
        white_ = SDL_CreateTextureFromSurface(renderer_, s);
        SDL_FreeSurface(s);
        if (white_) SDL_SetTextureBlendMode(white_, SDL_BLENDMODE_BLEND);
    }
    vertices_.reserve(32);
}

SdlPainter::~SdlPainter() {
    for (auto& [key, t] : texts_)
        if (t.texture) SDL_DestroyTexture(t.texture);
    for (auto& [path, s] : sprites_)
        if (s.texture) SDL_DestroyTexture(s.texture);
    for (auto& [key, f] : fonts_)
        if (f.font) TTF_CloseFont(f.font);
    if (white_) SDL_DestroyTexture(white_);
    if (ttfReady_) TTF_Quit();
}

void SdlPainter::Paint(const DrawList& list, Color background) {
    ++frame_;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RenderSetClipRect(renderer_, nullptr);
    Log({.op = SdlCall::Op::Clip});
    const SDL_Color bg = ToSdl(background);
    SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, bg.a);
    SDL_RenderClear(renderer_);
    Log({.op = SdlCall::Op::Clear, .color = bg});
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
    if (frame_ % kTextKeepFrames == 0) EvictTexts();
}

void SdlPainter::SetClip(const DrawCommand& d) {
    SdlCall call{.op = SdlCall::Op::Clip, .clipOn = d.clipped};
    if (d.clipped) {
        // SDL reads an empty rectangle as "no clip": keep at least one pixel.
        const int x0 = PixelEdge(d.clip.xMin()), x1 = PixelEdge(d.clip.xMax());
        const int y0 = PixelEdge(canvas_.y - d.clip.yMax());
        const int y1 = PixelEdge(canvas_.y - d.clip.yMin());
        call.clip = {x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0)};
        SDL_RenderSetClipRect(renderer_, &call.clip);
    } else {
        SDL_RenderSetClipRect(renderer_, nullptr);
    }
    Log(call);
}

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
            if (r.size.x > 0 && r.size.y > 0) {
                x0 = Clamp(r.xMin(), 0, x1);
                x1 = Clamp(r.xMax(), x0, x1);
                y0 = Clamp(r.yMin(), 0, y1);
                y1 = Clamp(r.yMax(), y0, y1);
            }
            source.x = x0;
            source.y = static_cast<float>(t->height) - y1;
            source.w = x1 - x0;
            source.h = y1 - y0;
        }
    }
    Vec2 size = d.size;
    if (d.preserveAspect && source.texture && source.w > 0 && source.h > 0 && size.x > 0 &&
        size.y > 0) {
        const float aspect = source.w / source.h;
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
                offset.x = -0.5f * size.x * (1 - f);
                size.x *= f;
                source.w *= f;
                break;
            case FillMethod::Vertical:  // from the bottom
                offset.y = -0.5f * size.y * (1 - f);
                size.y *= f;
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

void SdlPainter::Quad(const DrawCommand& d, Vec2 offset, Vec2 size, const Source& source) {
    const float w = size.x * std::fabs(d.scale.x), h = size.y * std::fabs(d.scale.y);
    if (!(w > 0) || !(h > 0)) return;
    const SDL_Color color = ToSdl(d.color);
    if (color.a == 0) return;
    const Vec2 at = d.center + Rotate({offset.x * d.scale.x, offset.y * d.scale.y}, d.rotation);
    SdlCall call;
    call.dst = {at.x - 0.5f * w, canvas_.y - at.y - 0.5f * h, w, h};
    call.color = color;
    const bool turned = Turned(d.rotation);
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
        const int x0 = static_cast<int>(std::lround(source.x));
        const int y0 = static_cast<int>(std::lround(source.y));
        const int x1 = static_cast<int>(std::lround(source.x + source.w));
        const int y1 = static_cast<int>(std::lround(source.y + source.h));
        if (x1 <= x0 || y1 <= y0) return;
        call.src = {x0, y0, x1 - x0, y1 - y0};
    } else {
        call.src = {0, 0, 1, 1};
    }
    SDL_SetTextureColorMod(call.texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(call.texture, color.a);
    if (!turned && call.flip == SDL_FLIP_NONE) {
        call.op = SdlCall::Op::Copy;
        SDL_RenderCopyF(renderer_, call.texture, &call.src, &call.dst);
    } else {
        // SDL turns clockwise on a y-down screen: the same turn seen the other way up.
        call.op = SdlCall::Op::CopyEx;
        call.angle = -static_cast<double>(d.rotation);
        SDL_RenderCopyExF(renderer_, call.texture, &call.src, &call.dst, call.angle, nullptr,
                          call.flip);
    }
    Log(call);
}

void SdlPainter::RadialFill(const DrawCommand& d, Vec2 size, const Source& source) {
    const SDL_Color color = ToSdl(d.color);
    SDL_Texture* texture = source.texture ? source.texture : white_;
    if (color.a == 0 || !texture) return;
    // Boundary points of the rectangle seen as the square [-1, 1]², by angle clockwise from
    // the top: the fill covers the fan from the centre over [0, 360° x fill).
    const float end = 360.0f * Clamp01(d.fillAmount);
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
    for (int i = 0; i < 4 && 45.0f + 90.0f * static_cast<float>(i) < end; ++i)
        outline[n++] = kCorners[i];
    outline[n++] = edge(end);

    auto vertex = [&](Vec2 unit) {
        const Vec2 local{unit.x * 0.5f * size.x * d.scale.x, unit.y * 0.5f * size.y * d.scale.y};
        const Vec2 at = d.center + Rotate(local, d.rotation);
        SDL_Vertex v;
        v.position = {at.x, canvas_.y - at.y};
        v.color = color;
        if (source.texture) {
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
    if (!t || !t->texture) return;
    // The block of lines sits in the unscaled rectangle by the alignment.
    const float w = static_cast<float>(t->width), h = static_cast<float>(t->height);
    Vec2 offset;
    switch (AnchorColumn(d.alignment)) {
        case 0:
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
    Source source{t->texture, t->width, t->height, 0, 0, w, h};
    Quad(d, offset, {w, h}, source);
}

const SdlPainter::SpriteTexture* SdlPainter::SpriteFor(const Sprite& sprite) {
    if (sprite.absolutePath.empty()) return nullptr;
    auto it = sprites_.find(sprite.absolutePath);
    if (it != sprites_.end()) return &it->second;
    SpriteTexture entry;
    ++spriteLoads_;
    if (SDL_Surface* s = IMG_Load(sprite.absolutePath.c_str())) {
        entry.texture = SDL_CreateTextureFromSurface(renderer_, s);
        entry.width = s->w;
        entry.height = s->h;
        SDL_FreeSurface(s);
        if (entry.texture) SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
    }
    return &sprites_.emplace(sprite.absolutePath, entry).first->second;
}

const SdlPainter::FontEntry* SdlPainter::FontFor(const Font* font, int size) {
    if (!ttfReady_) return nullptr;
    const bool builtIn = !font || font->absolutePath.empty();
    const std::string_view path = builtIn ? std::string_view(kBuiltInFont) : font->absolutePath;
    for (uint64_t key = Mix(Fnv(path), static_cast<uint64_t>(size));; ++key) {
        auto it = fonts_.find(key);
        if (it != fonts_.end()) {
            if (it->second.size != size || it->second.path != path) continue;
            if (!it->second.font && !builtIn) return FontFor(nullptr, size);
            return &it->second;
        }
        FontEntry entry;
        entry.path = std::string(path);
        entry.size = size;
        entry.font = TTF_OpenFont(entry.path.c_str(), size);
        const bool opened = entry.font != nullptr;
        const FontEntry* stored = &fonts_.emplace(key, std::move(entry)).first->second;
        // A story font that cannot be read falls back on the built-in one.
        if (!opened && !builtIn) return FontFor(nullptr, size);
        return stored;
    }
}

const SdlPainter::TextEntry* SdlPainter::TextFor(const DrawCommand& d) {
    if (d.text.empty() || d.fontSize <= 0) return nullptr;
    const FontEntry* font = FontFor(d.font, std::min(d.fontSize, kMaxFontSize));
    if (!font || !font->font) return nullptr;
    const float width = std::min(d.size.x, static_cast<float>(kMaxWrapWidth));
    const int wrap = width >= 1 ? static_cast<int>(std::lround(width)) : 0;
    const int align = AnchorColumn(d.alignment);
    const int fit = static_cast<int>(std::lround(std::min(d.size.y, 1e6f)));
    uint64_t key =
        Mix(Mix(Mix(Fnv(d.text), reinterpret_cast<uintptr_t>(font)), static_cast<uint64_t>(wrap)),
            static_cast<uint64_t>(align));
    TextEntry* slot = nullptr;
    for (;; ++key) {
        auto it = texts_.find(key);
        if (it == texts_.end()) {
            slot = &texts_[key];
            break;
        }
        TextEntry& t = it->second;
        if (t.font == font && t.wrap == wrap && t.align == align && t.fit == fit &&
            t.text == d.text) {
            t.lastUsed = frame_;
            return &t;
        }
        // A different text under the same key: take the slot when it is not in use now.
        if (t.lastUsed != frame_) {
            slot = &t;
            break;
        }
    }
    if (slot->texture) SDL_DestroyTexture(slot->texture);
    slot->text.assign(d.text);
    slot->font = font;
    slot->wrap = wrap;
    slot->align = align;
    slot->fit = fit;
    slot->lastUsed = frame_;
    slot->texture = nullptr;
    slot->width = slot->height = 0;
    TTF_SetFontWrappedAlign(font->font, align == 0   ? TTF_WRAPPED_ALIGN_LEFT
                                        : align == 1 ? TTF_WRAPPED_ALIGN_CENTER
                                                     : TTF_WRAPPED_ALIGN_RIGHT);
    ++rasterizations_;
    const SDL_Color white{255, 255, 255, 255};
    // Wrapped at the rect's width; text taller than its rect (a large text scale) is set
    // smaller until it fits, rather than overflow.
    for (int size = std::min(d.fontSize, kMaxFontSize);;) {
        SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font->font, slot->text.c_str(), white,
                                                        static_cast<Uint32>(wrap));
        if (!s) break;
        const int smaller = size * 9 / 10;
        if (s->h > fit && fit > 0 && smaller >= kMinShrunkFontSize) {
            SDL_FreeSurface(s);
            size = smaller;
            const FontEntry* next = FontFor(d.font, size);
            if (!next || !next->font) break;
            font = next;
            TTF_SetFontWrappedAlign(font->font, align == 0   ? TTF_WRAPPED_ALIGN_LEFT
                                                : align == 1 ? TTF_WRAPPED_ALIGN_CENTER
                                                             : TTF_WRAPPED_ALIGN_RIGHT);
            continue;
        }
        slot->texture = SDL_CreateTextureFromSurface(renderer_, s);
        slot->width = s->w;
        slot->height = s->h;
        SDL_FreeSurface(s);
        if (slot->texture) SDL_SetTextureBlendMode(slot->texture, SDL_BLENDMODE_BLEND);
        break;
    }
    return slot;
}

void SdlPainter::EvictTexts() {
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (it->second.lastUsed + kTextKeepFrames < frame_) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace App
