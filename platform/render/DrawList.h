#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextAnchor.h"

namespace Platform {

class Engine;
class Font;
class Sprite;

enum class DrawKind : uint8_t {
    Image,  // a sprite, or a plain rectangle, tinted
    Text,   // a label
    Clip,   // from here on, draw only inside `clip` (or everywhere when clipped is false)
};

// One thing to draw, in canvas pixels with y up. The object's rectangle has its centre at
// `center` (on the canvas) and the size `size` before scale; on screen it is scaled by
// `scale` (a negative factor mirrors) and turned `rotation` degrees counter-clockwise about
// its centre. Texts are laid out in the unscaled rectangle, then scaled and turned with it.
struct DrawCommand {
    DrawKind kind = DrawKind::Image;
    Vec2 center;
    Vec2 size;
    Vec2 scale{1, 1};
    float rotation = 0;
    Color color;  // the tint, with the alpha of the groups above multiplied in

    // Image
    const Sprite* sprite = nullptr;  // none: a plain rectangle
    ImageType imageType = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1;
    bool preserveAspect = false;
    bool fillCenter = true;    // Sliced and Tiled: the part inside the sprite's borders
    bool pointFilter = false;  // drawn at another size: the nearest pixel, else smoothly

    // Text: `text` is wrapped at the rectangle's width and broken at '\n'.
    std::string_view text;
    const Font* font = nullptr;  // none: the built-in font
    int fontSize = 32;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool richText = false;  // tags in the text style its runs
    float lineSpacing = 1;

    // An outline's or shadow's copy of an image or a text: all of it in `color`, its
    // styled colours too.
    bool silhouette = false;

    // Clip: an axis-aligned rectangle on the canvas, already cut to the enclosing clip.
    bool clipped = false;
    Rect clip;
};

// What one frame shows, in drawing order (later commands on top). Texts, sprites and fonts
// are those of the engine's objects: a list is good until the engine runs its next frame.
// Its storage is kept from frame to frame, so a steady frame allocates nothing.
class DrawList {
  public:
    void Clear() {
        commands_.clear();
        clips_.clear();
    }
    const std::vector<DrawCommand>& Commands() const { return commands_; }
    size_t size() const { return commands_.size(); }
    bool empty() const { return commands_.empty(); }
    const DrawCommand& operator[](size_t i) const { return commands_[i]; }

    // Recording.
    DrawCommand& Add(DrawKind kind) {
        commands_.emplace_back();
        commands_.back().kind = kind;
        return commands_.back();
    }
    // Narrows the clip to r (cut to the current clip). False when nothing is left to draw
    // in: then nothing is pushed.
    bool PushClip(const Rect& r);
    // Back to the clip before the matching PushClip.
    void PopClip();
    bool Clipped() const { return !clips_.empty(); }
    const Rect& CurrentClip() const { return clips_.back(); }

    // Whether another list draws exactly the same (texts compared by their characters).
    bool SameAs(const DrawList& other) const;
    // Makes this list a copy of another that owns its texts, so it stays good after the
    // engine's next frame (the window keeps the last frame it showed this way).
    void KeepCopyOf(const DrawList& other);

  private:
    void AddClipCommand();

    std::string ownedTexts_;  // the texts of a kept copy

    std::vector<DrawCommand> commands_;
    std::vector<Rect> clips_;
};

// Records what the engine's loaded scenes show: their active objects, oldest scene first and
// the scene of the objects kept alive last; an object before its children, later siblings
// on top. Images, texts, input fields (their text), drop-downs (their caption), page-curl
// books (their current page), particle systems (a burst while emitting); outlines and
// shadows copy an object's image and text beneath them; canvas groups fade their subtree;
// scroll views clip their children to their rectangle.
void BuildDrawList(Engine& engine, DrawList& out);

}  // namespace Platform
