#include "platform/render/DrawList.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/media/PageCurlBook.h"
#include "platform/media/ParticleSystem.h"
#include "platform/media/Resources.h"
#include "platform/services/AppServices.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Shadow.h"
#include "platform/ui/Text.h"

namespace Platform {

namespace {

// How input fields and drop-downs show their text: the built-in font at the default size,
// black, from the left, inset from the rectangle's sides.
constexpr int kFieldFontSize = 32;
constexpr float kFieldInset = 10;

// A particle burst: this many particles fly out from the object's centre over each run of
// the effect, shrinking and fading.
constexpr int kBurstParticles = 12;
constexpr float kBurstMinRadius = 60;
constexpr float kParticleSize = 16;

// Outlines and shadows on one object make at most this many copies of each of its graphics
// (effects past it are left out).
constexpr int kMaxEffectCopies = 64;

// Where an object is on the canvas, from its parent's place.
struct Place {
    Vec2 center;
    Vec2 scale{1, 1};
    float rotation = 0;
    float alpha = 1;
};

Color Tint(Color c, Color by) {
    return {c.r * by.r, c.g * by.g, c.b * by.b, c.a * by.a};
}

bool Live(const Component* c) {
    return c->enabled() && !c->IsPendingDestroy();
}

class Builder {
  public:
    Builder(DrawList& out, bool pixelArt) : out_(out), pixelArt_(pixelArt) {}
    float textScale_ = 1;

    void Scene(const Scene& scene) {
        for (const auto& root : scene.roots) Object(*root, Place{});
    }

  private:
    // What an object's components do to everything it draws: the effects (gathered into
    // copies_), the group alpha (into the place), a disabled button's tint, a scroll view's
    // clip and a book's page.
    struct Groups {
        const ScrollRect* scroll = nullptr;
        const PageCurlBook* book = nullptr;
        const Button* disabledButton = nullptr;
    };

    void Object(const GameObject& o, const Place& parent) {
        if (!o.ActiveInHierarchy() || o.IsPendingDestroy()) return;
        Place p = PlaceOf(o, parent);
        // Groups first: they fade everything the object and its children draw.
        const Groups groups = ReadGroups(o, p);
        if (p.alpha <= 0) return;
        Graphics(o, p, groups);
        bool clipped = false;
        if (groups.scroll) {
            const Rect view{p.center,
                            {o.size.x * std::fabs(p.scale.x), o.size.y * std::fabs(p.scale.y)}};
            if (!out_.PushClip(view)) return;  // nothing of the content can show
            clipped = true;
        }
        for (size_t i = 0; i < o.ChildCount(); ++i) Object(*o.Child(i), p);
        if (clipped) out_.PopClip();
    }

    static Place PlaceOf(const GameObject& o, const Place& parent) {
        Place p;
        const Vec2 local{o.localPosition.x * parent.scale.x, o.localPosition.y * parent.scale.y};
        p.center = parent.center + Rotate(local, parent.rotation);
        p.scale = {parent.scale.x * o.scale.x, parent.scale.y * o.scale.y};
        p.rotation = parent.rotation + o.rotation;
        p.alpha = parent.alpha;
        return p;
    }

    Groups ReadGroups(const GameObject& o, Place& p) {
        Groups groups;
        copies_.clear();
        for (size_t i = 0; i < o.ComponentCount(); ++i) {
            const Component* c = o.ComponentAt(i);
            if (!Live(c)) continue;
            if (auto* shadow = dynamic_cast<const Shadow*>(c)) {
                AddEffect(*shadow, dynamic_cast<const Outline*>(c) != nullptr);
            } else if (auto* g = dynamic_cast<const CanvasGroup*>(c)) {
                p.alpha *= g->alpha;
            } else if (auto* button = dynamic_cast<const Button*>(c)) {
                if (!groups.disabledButton && !button->IsInteractable())
                    groups.disabledButton = button;
            } else if (auto* s = dynamic_cast<const ScrollRect*>(c)) {
                groups.scroll = groups.scroll ? groups.scroll : s;
            } else if (auto* b = dynamic_cast<const PageCurlBook*>(c)) {
                groups.book = groups.book ? groups.book : b;
            }
        }
        return groups;
    }

    // The object's own graphics, in component order.
    void Graphics(const GameObject& o, const Place& p, const Groups& groups) {
        const PageCurlBook* book = groups.book;
        const Sprite* page = nullptr;
        if (book && book->currentPage >= 0 &&
            book->currentPage < static_cast<int>(book->pages.size()))
            page = book->pages[static_cast<size_t>(book->currentPage)].get();
        bool pageShown = false;

        for (size_t i = 0; i < o.ComponentCount(); ++i) {
            const Component* c = o.ComponentAt(i);
            if (!Live(c)) continue;
            if (auto* image = dynamic_cast<const Image*>(c)) {
                // The book's image shows its current page.
                ImageOf(o, p, *image, groups.disabledButton, page && !pageShown ? page : nullptr);
                pageShown = pageShown || page;
            } else if (auto* text = dynamic_cast<const Text*>(c)) {
                TextOf(o, p, *text);
            } else if (auto* field = dynamic_cast<const InputField*>(c)) {
                FieldText(o, p, field->text);
            } else if (auto* dropdown = dynamic_cast<const Dropdown*>(c)) {
                FieldText(o, p, dropdown->CaptionText());
            } else if (auto* particles = dynamic_cast<const ParticleSystem*>(c)) {
                if (particles->isEmitting()) Burst(o, p, *particles);
            }
        }
        // A book without an image of its own shows its page in its rectangle.
        if (page && !pageShown) {
            DrawCommand d = Shape(o, p, DrawKind::Image, Color::White());
            d.sprite = page;
            d.pointFilter = PointFilter(page);
            WithEffects(d, p.alpha);
        }
    }

    // page: the book page the image shows in place of its own sprite, or null.
    void ImageOf(const GameObject& o, const Place& p, const Image& image,
                 const Button* disabledButton, const Sprite* page) {
        Color color = image.color;
        // A button that cannot be clicked shows it on its own image.
        if (disabledButton) color = Tint(color, disabledButton->disabledColor);
        DrawCommand d = Shape(o, p, DrawKind::Image, color);
        d.sprite = page ? page : image.sprite.get();
        d.imageType = image.imageType;
        d.fillMethod = image.fillMethod;
        d.fillAmount = Clamp01(image.fillAmount);
        d.preserveAspect = image.preserveAspect;
        d.fillCenter = image.fillCenter;
        d.pointFilter = PointFilter(d.sprite);
        WithEffects(d, p.alpha);
    }

    void TextOf(const GameObject& o, const Place& p, const Text& text) {
        if (text.text.empty()) return;
        DrawCommand d = Shape(o, p, DrawKind::Text, text.color);
        d.text = text.text;
        d.font = text.font.get();
        // The reader's text scale; the painter shrinks what then overflows its rect.
        d.fontSize = ScaledFontSize(text.fontSize);
        d.alignment = text.alignment;
        d.richText = text.richText;
        d.lineSpacing = text.lineSpacing;
        WithEffects(d, p.alpha);
    }

    // An outline adds four copies of what is there so far, a shadow one, beneath it.
    void AddEffect(const Shadow& effect, bool outline) {
        const Vec2 v = effect.effectDistance;
        if (!std::isfinite(v.x) || !std::isfinite(v.y)) return;
        const Vec2 outlineSteps[4] = {{v.x, v.y}, {v.x, -v.y}, {-v.x, v.y}, {-v.x, -v.y}};
        const int steps = outline ? 4 : 1;
        const size_t before = copies_.size() + 1;  // the graphic itself and its copies
        if (static_cast<int>(before * static_cast<size_t>(steps) + copies_.size()) >
            kMaxEffectCopies)
            return;
        // Copies of the copies first (they lie lowest), then of the graphic itself.
        const size_t old = copies_.size();
        for (int k = 0; k < steps; ++k) {
            const Vec2 step = outline ? outlineSteps[k] : v;
            for (size_t i = 0; i < old; ++i)
                copies_.push_back(
                    {copies_[i].offset + step, effect.effectColor, effect.useGraphicAlpha});
            copies_.push_back({step, effect.effectColor, effect.useGraphicAlpha});
        }
        // Later effects lie beneath earlier ones: the newest copies go first.
        std::rotate(copies_.begin(), copies_.begin() + static_cast<std::ptrdiff_t>(old),
                    copies_.end());
    }

    // Records the object's effect copies of d, then d itself. d's alpha holds the groups'
    // alpha (groupAlpha) over the graphic's own; a copy takes on all of it when it uses the
    // graphic's alpha, and the groups' alone when it does not.
    void WithEffects(const DrawCommand& d, float groupAlpha) {
        for (const Copy& c : copies_) {
            DrawCommand& copy = out_.Add(d.kind);
            copy = d;
            const Vec2 local{c.offset.x * d.scale.x, c.offset.y * d.scale.y};
            copy.center = d.center + Rotate(local, d.rotation);
            copy.color = c.color;
            copy.color.a *= c.graphicAlpha ? d.color.a : groupAlpha;
            copy.silhouette = true;
        }
        out_.Add(d.kind) = d;
    }

    // A font size under the reader's text scale, at least 1.
    int ScaledFontSize(int size) const {
        return std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * textScale_)));
    }

    DrawCommand Shape(const GameObject& o, const Place& p, DrawKind kind, Color color) {
        DrawCommand d;
        d.kind = kind;
        d.center = p.center;
        d.size = o.size;
        d.scale = p.scale;
        d.rotation = p.rotation;
        d.color = color;
        d.color.a *= p.alpha;
        return d;
    }

    void FieldText(const GameObject& o, const Place& p, const std::string& text) {
        if (text.empty()) return;
        DrawCommand d = Shape(o, p, DrawKind::Text, Color::Black());
        d.size.x = std::max(0.0f, o.size.x - 2 * kFieldInset);
        d.text = text;
        // The reader's text scale too; the painter shrinks what then overflows the field.
        d.fontSize = ScaledFontSize(kFieldFontSize);
        d.alignment = TextAnchor::MiddleLeft;
        WithEffects(d, p.alpha);
    }

    // Particles spread out from the centre over each run (each loop) of the effect, at
    // fixed angles with a little spread, shrinking and fading as they go.
    void Burst(const GameObject& o, const Place& p, const ParticleSystem& ps) {
        const float t = ps.duration > 0 ? Clamp01(ps.time() / ps.duration) : 0.5f;
        const float reach = std::max(
            kBurstMinRadius,
            0.5f * std::max(o.size.x * std::fabs(p.scale.x), o.size.y * std::fabs(p.scale.y)));
        const float side = kParticleSize * (1 - 0.5f * t);
        for (int i = 0; i < kBurstParticles; ++i) {
            const float spread = 0.6f + 0.4f * static_cast<float>((i * 7) % 5) / 4.0f;
            const float angle = (360.0f / kBurstParticles) *
                                (static_cast<float>(i) + 0.3f * static_cast<float>(i % 3));
            const Vec2 offset = Rotate({reach * spread * (0.15f + 0.85f * t), 0}, angle);
            DrawCommand& d = out_.Add(DrawKind::Image);
            d.center = p.center + offset;
            d.size = {side, side};
            d.rotation = angle;
            d.color = ps.color;
            d.color.a *= p.alpha * (1 - 0.8f * t);
        }
    }

    // Whether a sprite is drawn as pixel art: as it says, else as the story says.
    bool PointFilter(const Sprite* sprite) const {
        if (!sprite || sprite->filter == SpriteFilter::Default) return pixelArt_;
        return sprite->filter == SpriteFilter::Point;
    }

    // An effect's copy of the graphic: moved by offset (object units), in color.
    struct Copy {
        Vec2 offset;
        Color color;
        bool graphicAlpha = true;
    };
    // The copies of one object, in place (a frame allocates nothing for them).
    struct Copies {
        Copy items[kMaxEffectCopies];
        size_t count = 0;
        void clear() { count = 0; }
        size_t size() const { return count; }
        void push_back(const Copy& c) { items[count++] = c; }
        Copy& operator[](size_t i) { return items[i]; }
        Copy* begin() { return items; }
        Copy* end() { return items + count; }
    };

    DrawList& out_;
    bool pixelArt_;
    Copies copies_;  // the current object's, lowest first
};

}  // namespace

bool DrawList::PushClip(const Rect& r) {
    float x0 = r.xMin(), x1 = r.xMax(), y0 = r.yMin(), y1 = r.yMax();
    if (!clips_.empty()) {
        const Rect& c = clips_.back();
        x0 = std::max(x0, c.xMin());
        x1 = std::min(x1, c.xMax());
        y0 = std::max(y0, c.yMin());
        y1 = std::min(y1, c.yMax());
    }
    if (!(x1 > x0) || !(y1 > y0)) return false;
    clips_.push_back(Rect{{(x0 + x1) * 0.5f, (y0 + y1) * 0.5f}, {x1 - x0, y1 - y0}});
    AddClipCommand();
    return true;
}

void DrawList::PopClip() {
    if (clips_.empty()) return;
    clips_.pop_back();
    AddClipCommand();
}

void DrawList::AddClipCommand() {
    DrawCommand& d = Add(DrawKind::Clip);
    d.clipped = !clips_.empty();
    if (d.clipped) d.clip = clips_.back();
}

void BuildDrawList(Engine& engine, DrawList& out) {
    out.Clear();
    Builder builder(out, engine.canvas().pixelArt);
    builder.textScale_ = engine.app().settings().textScale;
    for (int i = 0; i < engine.LoadedSceneCount(); ++i)
        if (const Scene* s = engine.LoadedScene(i)) builder.Scene(*s);
    builder.Scene(engine.KeepAliveScene());
}

namespace {
bool SameCommand(const DrawCommand& a, const DrawCommand& b) {
    return a.kind == b.kind && a.center == b.center && a.size == b.size && a.scale == b.scale &&
           a.rotation == b.rotation && a.color == b.color && a.sprite == b.sprite &&
           a.imageType == b.imageType && a.fillMethod == b.fillMethod &&
           a.fillAmount == b.fillAmount && a.preserveAspect == b.preserveAspect &&
           a.text == b.text && a.font == b.font && a.fontSize == b.fontSize &&
           a.alignment == b.alignment && a.richText == b.richText &&
           a.lineSpacing == b.lineSpacing && a.silhouette == b.silhouette &&
           a.fillCenter == b.fillCenter && a.pointFilter == b.pointFilter &&
           a.clipped == b.clipped &&
           (!a.clipped || (a.clip.center == b.clip.center && a.clip.size == b.clip.size));
}
}  // namespace

bool DrawList::SameAs(const DrawList& other) const {
    if (commands_.size() != other.commands_.size()) return false;
    for (size_t i = 0; i < commands_.size(); ++i)
        if (!SameCommand(commands_[i], other.commands_[i])) return false;
    return true;
}

void DrawList::KeepCopyOf(const DrawList& other) {
    commands_ = other.commands_;
    clips_.clear();
    ownedTexts_.clear();
    for (const DrawCommand& c : commands_) ownedTexts_ += c.text;
    size_t at = 0;
    for (DrawCommand& c : commands_) {
        const size_t n = c.text.size();
        c.text = std::string_view(ownedTexts_).substr(at, n);
        at += n;
    }
}

}  // namespace Platform
