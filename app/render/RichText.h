#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace App {

// A stretch of a text in one style: bytes [begin, end) of the text as written (tags are
// not part of any run).
struct TextRun {
    size_t begin = 0, end = 0;
    bool bold = false, italic = false;
    bool colored = false;  // false: the text's own colour
    uint8_t r = 255, g = 255, b = 255, a = 255;
    int size = 0;  // pixels
};

// Splits text into runs by its tags: <b>, <i>, <color=#RRGGBB> or <color=#RRGGBBAA> and
// <size=N>, closed by </b>, </i>, </color> and </size>, nested in any order. A tag left open
// runs to the end; a close without its open, and anything else between < and >, is text.
// Sizes (tags' times sizeScale) are kept within 1..maxSize. Without rich, the whole text is
// one run. Runs next to each other may share a style. out is cleared first.
void ParseRichText(std::string_view text, bool rich, int baseSize, int maxSize,
                   std::vector<TextRun>& out, float sizeScale = 1);

}  // namespace App
