// Text layout: a word longer than a line is broken where each line is full, in whole
// characters, however long the word (it is measured in prefixes, not whole).
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/render/RichText.h"
#include "app/render/SdlPainter.h"
#include "app/render/TextLayout.h"

using App::TextLayout;
using App::TextRun;

namespace {

// Lays out real text with the built-in fonts, so widths can be measured again here and compared
// with the layout's.
class TextLayoutTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(TTF_Init(), 0);
        font = TTF_OpenFont(App::SdlPainter::kBuiltInFont, 24);
        bold = TTF_OpenFont(App::SdlPainter::kBuiltInBold, 24);
        ASSERT_TRUE(font && bold);
    }
    void TearDown() override {
        // TearDown also runs when SetUp stopped early, so a font may still be null.
        if (font) TTF_CloseFont(font);
        if (bold) TTF_CloseFont(bold);
        TTF_Quit();
    }
    int Width(TTF_Font* f, const std::string& s) const {
        int w = 0, h = 0;
        TTF_SizeUTF8(f, s.c_str(), &w, &h);
        return w;
    }
    TTF_Font* font = nullptr;
    TTF_Font* bold = nullptr;
};

std::string Repeat(const std::string& piece, size_t times) {
    std::string s;
    for (size_t i = 0; i < times; ++i) s += piece;
    return s;
}

TEST_F(TextLayoutTest, AnOverlongWordFillsEveryLineAndBreaksBetweenCharacters) {
    constexpr int kWrap = 300;
    const std::string cases[] = {
        Repeat("abcdefghijklmnopqrstuvwxyz", 200),     // 5200 bytes
        Repeat("\xC3\xA9\xC3\x9F\xE6\x97\xA5x", 700),  // two- and three-byte characters
        "a few words first " + Repeat("Mw", 1500),
        Repeat("ab<b>cd</b>", 400),  // one word across many runs
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text.substr(0, 24));
        std::vector<TextRun> runs;
        App::ParseRichText(text, true, 24, 100, runs);
        std::vector<TTF_Font*> fonts;
        // One font for each run in the same order, as the layout looks fonts up by the run's
        // index.
        for (const TextRun& r : runs) fonts.push_back(r.bold ? bold : font);
        TextLayout layout;
        layout.LayOut(text, runs, fonts, font, kWrap);
        const auto& lines = layout.lines();
        const auto& pieces = layout.pieces();
        // Guards the checks below, which would pass without testing anything if there were few or
        // no lines.
        ASSERT_GT(lines.size(), 10u);
        size_t next = 0;  // the byte the next piece starts at, tags left out
        for (size_t l = 0; l < lines.size(); ++l) {
            const TextLayout::Line& line = lines[l];
            EXPECT_LE(line.width, kWrap) << "line " << l;
            for (size_t i = line.firstPiece; i < line.endPiece; ++i) {
                const TextLayout::Piece& p = pieces[i];
                while (next < p.begin && text[next] == '<') next = text.find('>', next) + 1;
                // Apart from tags, a piece starts where the one before it ended, so no text is
                // lost, repeated or moved.
                ASSERT_EQ(p.begin, next) << "line " << l << ": the pieces follow the text";
                // A byte of the form 10xxxxxx continues a character, so a piece starting with one
                // would have cut a character in two.
                EXPECT_NE(static_cast<unsigned char>(text[p.begin]) & 0xC0, 0x80u);
                next = p.end;
            }
            // A full line: its last piece and the next character would pass the wrap.
            if (l + 2 < lines.size() && line.endPiece > line.firstPiece) {
                const TextLayout::Piece& last = pieces[line.endPiece - 1];
                const TextLayout::Piece& after = pieces[lines[l + 1].firstPiece];
                // The check holds only for a break inside a word and a run. A break after a space
                // may leave room, and across runs the font can change and tags lie between the
                // pieces.
                if (after.run != last.run || last.space) continue;
                // Takes in the whole next character: one of three bytes starting at 10 ends at 13.
                size_t end = after.begin + 1;
                while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
                    ++end;
                // Measured as one string, since the spacing between neighbouring characters can
                // make it differ from the sum of their widths.
                const std::string more = text.substr(last.begin, end - last.begin);
                EXPECT_GT(last.x + Width(last.font, more), kWrap) << "line " << l << " is full";
            }
        }
        while (next < text.size() && text[next] == '<') next = text.find('>', next) + 1;
        // A closing tag at the very end belongs to no piece, so it is skipped before this
        // comparison.
        EXPECT_EQ(next, text.size()) << "every character is laid out";
    }
}

}  // namespace
