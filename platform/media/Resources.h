#pragma once

#include <string>

#include "platform/core/Math.h"

namespace Platform {

// How a sprite drawn at another size than its pixels is filtered: as the story says, smoothly
// (linear) or as pixel art (nearest pixel).
enum class SpriteFilter { Default, Linear, Point };

// A sprite's nine-slice borders in image pixels: the corners keep their size when the
// sprite is drawn sliced or tiled.
struct SpriteBorder {
    float left = 0, bottom = 0, right = 0, top = 0;
    bool Any() const { return left > 0 || bottom > 0 || right > 0 || top > 0; }
};

// An image, or a part of one, named by a story file. The size is read from the PNG header
// at load time; pixels are read only when a renderer asks for them.
class Sprite {
  public:
    std::string path;      // story-relative file, "art/sheet.png"
    std::string fileName;  // "sheet.png", as the trace shows it
    std::string absolutePath;
    int imageWidth = 0, imageHeight = 0;  // the whole file
    Rect rect;  // the part used, in image pixels (origin bottom-left); whole image by default
    SpriteBorder border;  // within rect
    SpriteFilter filter = SpriteFilter::Default;
    float Width() const { return rect.size.x; }
    float Height() const { return rect.size.y; }
};

// A sound named by a story file; its length is read from the WAV or OGG header.
class AudioClip {
  public:
    std::string path;
    std::string name;  // the file name, as the trace shows it
    std::string absolutePath;
    float length = 0;  // seconds
};

// A TrueType font file; empty path = the built-in font. A family names its bold, italic and
// bold italic files too; a style without a file of its own is made from the regular one.
class Font {
  public:
    std::string path;
    std::string absolutePath;
    std::string boldPath, italicPath, boldItalicPath;  // absolute; empty: none
};

}  // namespace Platform
