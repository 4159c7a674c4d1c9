// Text against its length. BM_LayOutText calls the layout itself, past the label limits:
// prose wrapped at a width, one long word broken over lines, short lines and rich-text tags,
// from 500 to 50,000 characters. BM_DrawLabel draws a label of prose or of one long word
// offscreen (layout, shrink-to-fit and rasterisation) from 500 to 5,000 characters (the
// label limit), once in a rect it fits and once in one a third of its height, which shrinks
// it by the same steps at every length.
// Every figure to read is a cost per character: flat means linear.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "app/render/OffscreenRenderer.h"
#include "app/render/RichText.h"
#include "app/render/SdlPainter.h"
#include "app/render/TextLayout.h"

using namespace Platform;

namespace {

enum Kind { kProse, kLongWord, kLineBreaks, kTags };

// About n characters of one kind, every character one byte.
std::string Sample(Kind kind, size_t n) {
    static const char* words[] = {"the",    "rain", "would", "not",     "stop,", "and",
                                  "nobody", "came", "to",    "Wally's", "door",  "tonight."};
    static const char* tags[][2] = {{"<b>", "</b>"},
                                    {"<i>", "</i>"},
                                    {"<color=#AA2222>", "</color>"},
                                    {"<size=30>", "</size>"}};
    std::string s;
    for (size_t i = 0; s.size() < n; ++i) {
        switch (kind) {
            case kProse:
                s += words[i % 12];
                s += ' ';
                break;
            case kLongWord:
                s += static_cast<char>('a' + i * 7 % 26);
                break;
            case kLineBreaks:
                s += words[i % 12];
                s += '\n';
                break;
            case kTags:
                s += tags[i % 4][0];
                s += words[i % 12];
                s += tags[i % 4][1];
                s += ' ';
                break;
        }
    }
    s.resize(n);
    return s;
}

// The built-in family's fonts, opened once per size and style.
class Fonts {
  public:
    Fonts() { ok_ = TTF_Init() == 0; }
    ~Fonts() {
        for (auto& [key, font] : fonts_)
            if (font) TTF_CloseFont(font);
        if (ok_) TTF_Quit();
    }
    TTF_Font* For(int size, bool bold, bool italic) {
        TTF_Font*& font = fonts_[{size, bold, italic}];
        if (!font && ok_) {
            const char* path = bold && italic ? App::SdlPainter::kBuiltInBoldItalic
                               : bold         ? App::SdlPainter::kBuiltInBold
                               : italic       ? App::SdlPainter::kBuiltInItalic
                                              : App::SdlPainter::kBuiltInFont;
            font = TTF_OpenFont(path, size);
        }
        return font;
    }

  private:
    bool ok_ = false;
    std::map<std::tuple<int, bool, bool>, TTF_Font*> fonts_;
};

void PerCharacter(benchmark::State& state, size_t n) {
    state.counters["per_char"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}

// Styled runs, their fonts, and the layout, at 24 pixels wrapped at 800.
void BM_LayOutText(benchmark::State& state) {
    const auto kind = static_cast<Kind>(state.range(0));
    const auto n = static_cast<size_t>(state.range(1));
    const std::string text = Sample(kind, n);
    Fonts fonts;
    TTF_Font* base = fonts.For(24, false, false);
    if (!base) {
        state.SkipWithError("the built-in font cannot be opened");
        return;
    }
    std::vector<App::TextRun> runs;
    std::vector<TTF_Font*> runFonts;
    App::TextLayout layout;
    for (auto _ : state) {
        App::ParseRichText(text, true, 24, 512, runs);
        runFonts.clear();
        for (const App::TextRun& r : runs) runFonts.push_back(fonts.For(r.size, r.bold, r.italic));
        layout.LayOut(text, runs, runFonts, base, 800);
        benchmark::DoNotOptimize(layout.lines().data());
    }
    PerCharacter(state, n);
    state.counters["lines"] = static_cast<double>(layout.lines().size());
    // The layout's own memory: its pieces and lines.
    state.counters["bytes_per_char"] =
        static_cast<double>(layout.pieces().capacity() * sizeof(App::TextLayout::Piece) +
                            layout.lines().capacity() * sizeof(App::TextLayout::Line)) /
        static_cast<double>(n);
}
BENCHMARK(BM_LayOutText)
    ->ArgNames({"kind", "chars"})
    ->ArgsProduct({{kProse, kLongWord, kLineBreaks, kTags}, {500, 5000, 50000}})
    ->Unit(benchmark::kMicrosecond);

// A label of prose or one word (rich, 24 pixels, 1000 wide) drawn on a 1080 x 1080 canvas;
// its rect is tall enough (shrink = 0) or a third of what it needs (1).
void BM_DrawLabel(benchmark::State& state) {
    const auto kind = static_cast<Kind>(state.range(0));
    const auto n = static_cast<size_t>(state.range(1));
    const bool shrink = state.range(2) != 0;
    const std::string text = Sample(kind, n);
    const Vec2 canvas{1080, 1080};
    App::OffscreenRenderer renderer(canvas);
    if (!renderer.ok()) {
        state.SkipWithError(renderer.error().c_str());
        return;
    }
    // About 12 pixels a character, 28 a line.
    const float needed = static_cast<float>(n) * 12 / 1000 * 28;
    DrawList list;
    DrawCommand& label = list.Add(DrawKind::Text);
    label.center = {540, 540};
    label.size = {1000, shrink ? needed / 3 : needed * 2};
    label.color = Color::Black();
    label.text = text;
    label.fontSize = 24;
    label.richText = true;
    label.alignment = TextAnchor::UpperLeft;
    CanvasView view = MakeCanvasView(CanvasSettings::Sized(canvas), canvas);
    const float scales[2] = {1, 1.00001f};
    uint64_t i = 0;
    for (auto _ : state) {
        // A new view scale drops the painter's texts (with the same pixels): each frame
        // lays out and rasterises the label anew.
        view.scale = scales[++i % 2];
        renderer.painter().SetView(view);
        renderer.Paint(list);
    }
    PerCharacter(state, n);
}
BENCHMARK(BM_DrawLabel)
    ->ArgNames({"kind", "chars", "shrink"})
    ->ArgsProduct({{kProse, kLongWord}, {500, 5000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
