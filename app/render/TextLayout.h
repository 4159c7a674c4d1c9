#pragma once

#include <SDL_ttf.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/render/RichText.h"

namespace App {

// Where a layout may stop early: once the lines laid out so far, a line's step being its skip
// times lineSpacing, are taller than height (0: never) while some has ink.
struct TextHeightLimit {
    int height = 0;
    float lineSpacing = 1;
};

// Lays a text's styled runs out in lines no wider than a wrap width (0: lines end only at
// line breaks). A word goes whole on the line where it fits, else on the next; a word wider
// than a line is broken where the line is full; spaces at the end of a line take no room;
// each line is as tall as its tallest font. Time and memory are linear in the text's length:
// every stretch of text is measured a bounded number of times, and a word longer than a line
// is measured in prefixes of about a line rather than whole after each break.
class TextLayout {
  public:
    // A laid-out stretch of one run on one line: bytes [begin, end) of the text.
    struct Piece {
        size_t run = 0, begin = 0, end = 0;
        int x = 0, width = 0;
        TTF_Font* font = nullptr;
        bool space = false;
    };
    struct Line {
        size_t firstPiece = 0, endPiece = 0;
        int width = 0, ascent = 0, descent = 0, skip = 0;
    };
    // Lays text out; fonts[i] is the font of runs[i] (null: the run is left out) and base
    // that of an empty line (null: an empty line has no height).
    void LayOut(std::string_view text, const std::vector<TextRun>& runs,
                const std::vector<TTF_Font*>& fonts, TTF_Font* base, int wrap,
                TextHeightLimit limit = {});
    // Whether the layout stopped at its height limit (its lines are then incomplete).
    bool Overflowed() const { return overflowed_; }
    const std::vector<Piece>& pieces() const { return pieces_; }
    const std::vector<Line>& lines() const { return lines_; }

  private:
    void LayRun(size_t r, const TextRun& run);
    void AddSpaces(size_t r, std::string_view spaces);
    // Part of a word (a word may go on in the next run), broken while it is too long for
    // any line.
    void AddWordPart(size_t r, std::string_view part);
    // Places the word just ended: on this line, or on a new one when it overflows this one
    // but fits a line of its own.
    void PlaceWord();
    void EndLine();
    void MeasureLine(Line& line) const;
    void Push(size_t r, std::string_view part, int width, bool space);

    int Measure(std::string_view text);
    // The width of text when it is at most limit; otherwise some width past limit.
    int WidthWithin(std::string_view text, int limit);
    // How many bytes of text fit in room, whole characters.
    size_t FittingBytes(std::string_view text, int room);

    std::string_view text_;
    TTF_Font* font_ = nullptr;  // the run's being laid out
    TTF_Font* base_ = nullptr;
    int wrap_ = 0;
    TextHeightLimit limit_;
    int x_ = 0;
    bool wrapped_ = false;     // the line began where a long word was broken
    size_t wordStart_ = 0;     // the first piece of the word being laid out
    size_t lineText_ = 0;      // the first piece of the line that is not spaces (or none yet)
    int64_t linesHeight_ = 0;  // the steps of the finished lines but the last
    int lastStep_ = 0;         // the last finished line's step
    bool inked_ = false;       // some finished line has width
    bool overflowed_ = false;
    std::vector<Piece> pieces_;
    std::vector<Line> lines_;
    std::vector<Piece> moved_;
    std::string scratch_;
};

}  // namespace App
