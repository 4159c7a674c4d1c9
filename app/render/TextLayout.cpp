#include "app/render/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace App {

namespace {

constexpr size_t kNone = static_cast<size_t>(-1);
// A word longer than this many bytes is measured in prefixes, from this length doubling.
constexpr size_t kFirstPrefix = 256;

bool Continues(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The byte after the character at i.
size_t NextChar(std::string_view text, size_t i) {
    ++i;
    while (i < text.size() && Continues(text[i])) ++i;
    return i;
}

// A place at most a few bytes before at where a character starts (at itself when none does).
size_t CharStart(std::string_view text, size_t at) {
    for (size_t i = at; i + 3 >= at && i > 0; --i)
        if (!Continues(text[i])) return i;
    return at;
}

}  // namespace

void TextLayout::LayOut(std::string_view text, const std::vector<TextRun>& runs,
                        const std::vector<TTF_Font*>& fonts, TTF_Font* base, int wrap,
                        TextHeightLimit limit) {
    text_ = text;
    base_ = base;
    wrap_ = wrap;
    limit_ = limit;
    pieces_.clear();
    lines_.clear();
    x_ = 0;
    wrapped_ = false;
    wordStart_ = 0;
    lineText_ = kNone;
    linesHeight_ = 0;
    lastStep_ = 0;
    inked_ = overflowed_ = false;
    for (size_t r = 0; r < runs.size() && !overflowed_; ++r) {
        font_ = fonts[r];
        if (font_) LayRun(r, runs[r]);
    }
    if (overflowed_) return;
    PlaceWord();
    EndLine();
}

void TextLayout::LayRun(size_t r, const TextRun& run) {
    size_t p = run.begin;
    while (p < run.end && !overflowed_) {
        if (text_[p] == '\n') {
            PlaceWord();
            EndLine();
            wrapped_ = false;
            ++p;
            continue;
        }
        const bool space = text_[p] == ' ';
        size_t q = p;
        while (q < run.end && text_[q] != '\n' && (text_[q] == ' ') == space) ++q;
        if (space)
            AddSpaces(r, text_.substr(p, q - p));
        else
            AddWordPart(r, text_.substr(p, q - p));
        p = q;
    }
}

void TextLayout::AddSpaces(size_t r, std::string_view spaces) {
    PlaceWord();
    // Spaces where a broken word went on to the next line are dropped.
    if (!(wrapped_ && x_ == 0)) Push(r, spaces, Measure(spaces), true);
    wordStart_ = pieces_.size();
}

void TextLayout::AddWordPart(size_t r, std::string_view part) {
    // Only whether a width passes the wrap matters, unless it does not.
    int w = wrap_ > 0 ? WidthWithin(part, wrap_) : Measure(part);
    while (wrap_ > 0 && x_ + w > wrap_ && x_ + w > 0) {
        // Does the whole word fit on a line of its own? Then PlaceWord moves it.
        const int wordSoFar = x_ - (wordStart_ < pieces_.size() ? pieces_[wordStart_].x : x_);
        if (wordSoFar + w <= wrap_) break;
        // Too long for any line: break it where this line is full.
        size_t bytes = FittingBytes(part, std::max(0, wrap_ - x_));
        if (bytes == 0 && x_ == 0) bytes = NextChar(part, 0);  // not even one fits: take one
        if (bytes > 0) Push(r, part.substr(0, bytes), Measure(part.substr(0, bytes)), false);
        EndLine();
        if (overflowed_) return;
        wrapped_ = true;
        wordStart_ = pieces_.size();
        part.remove_prefix(bytes);
        if (part.empty()) return;
        w = WidthWithin(part, wrap_);
    }
    Push(r, part, w, false);
}

void TextLayout::PlaceWord() {
    if (wordStart_ == pieces_.size()) return;
    const int wordWidth = x_ - pieces_[wordStart_].x;
    if (wrap_ > 0 && x_ > wrap_ && wordWidth <= wrap_ && lineText_ < wordStart_) {
        // Move the word to a new line (dropping the spaces before it at the wrap).
        moved_.assign(pieces_.begin() + static_cast<std::ptrdiff_t>(wordStart_), pieces_.end());
        pieces_.resize(wordStart_);
        EndLine();
        lineText_ = pieces_.size();
        for (Piece p : moved_) {
            p.x = x_;
            x_ += p.width;
            pieces_.push_back(p);
        }
    }
    wordStart_ = pieces_.size();
}

void TextLayout::EndLine() {
    Line line;
    line.firstPiece = lines_.empty() ? 0 : lines_.back().endPiece;
    line.endPiece = pieces_.size();
    // Spaces at the end of a line take no room.
    size_t last = line.endPiece;
    while (last > line.firstPiece && pieces_[last - 1].space) --last;
    line.width = last > line.firstPiece ? pieces_[last - 1].x + pieces_[last - 1].width : 0;
    MeasureLine(line);
    lines_.push_back(line);
    x_ = 0;
    lineText_ = kNone;
    if (limit_.height <= 0) return;
    // The text is at least as tall as the steps of the lines before the last one.
    linesHeight_ += lastStep_;
    lastStep_ = static_cast<int>(std::lround(static_cast<float>(line.skip) * limit_.lineSpacing));
    inked_ = inked_ || line.width > 0;
    overflowed_ = inked_ && linesHeight_ > limit_.height;
}

void TextLayout::MeasureLine(Line& line) const {
    for (size_t i = line.firstPiece; i < line.endPiece; ++i) {
        TTF_Font* f = pieces_[i].font;
        line.ascent = std::max(line.ascent, TTF_FontAscent(f));
        line.descent = std::max(line.descent, -TTF_FontDescent(f));
        line.skip = std::max(line.skip, TTF_FontLineSkip(f));
    }
    if (line.firstPiece == line.endPiece && base_) {
        line.ascent = TTF_FontAscent(base_);
        line.descent = -TTF_FontDescent(base_);
        line.skip = TTF_FontLineSkip(base_);
    }
    line.skip = std::max(line.skip, line.ascent + line.descent);
}

void TextLayout::Push(size_t r, std::string_view part, int width, bool space) {
    const size_t at = static_cast<size_t>(part.data() - text_.data());
    if (!space && lineText_ == kNone) lineText_ = pieces_.size();
    pieces_.push_back({r, at, at + part.size(), x_, width, font_, space});
    x_ += width;
}

int TextLayout::Measure(std::string_view text) {
    scratch_.assign(text);
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font_, scratch_.c_str(), &w, &h) != 0) return 0;
    return w;
}

int TextLayout::WidthWithin(std::string_view text, int limit) {
    // A prefix wider than limit says enough: a longer text is no narrower.
    for (size_t take = kFirstPrefix;; take *= 2) {
        if (take >= text.size()) return Measure(text);
        const int w = Measure(text.substr(0, CharStart(text, take)));
        if (w > limit) return w;
    }
}

size_t TextLayout::FittingBytes(std::string_view text, int room) {
    // Measured on a prefix whose end is at least two characters past those that fit, so
    // that where it ends cannot change the count.
    for (size_t take = kFirstPrefix;; take *= 2) {
        const bool whole = take >= text.size();
        const std::string_view prefix = whole ? text : text.substr(0, CharStart(text, take));
        scratch_.assign(prefix);
        int extent = 0, count = 0;
        TTF_MeasureUTF8(font_, scratch_.c_str(), std::max(0, room), &extent, &count);
        size_t bytes = 0;
        for (int n = 0; n < count && bytes < prefix.size(); ++n) bytes = NextChar(prefix, bytes);
        if (whole) return bytes;
        size_t beyond = bytes;
        int more = 0;
        for (; more < 2 && beyond < prefix.size(); ++more) beyond = NextChar(prefix, beyond);
        if (more == 2) return bytes;
    }
}

}  // namespace App
