#include "app/render/RichText.h"

#include <algorithm>
#include <cmath>

namespace App {

namespace {

// How deep one kind of tag may nest; deeper opens are still taken (their closes too), but
// the style stays that of the deepest kept.
constexpr size_t kMaxNesting = 32;

struct Style {
    bool colored = false;
    uint8_t r = 255, g = 255, b = 255, a = 255;
};

int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool ParseColor(std::string_view v, Style& out) {
    if ((v.size() != 7 && v.size() != 9) || v[0] != '#') return false;
    uint8_t c[4] = {255, 255, 255, 255};
    for (size_t i = 0; 1 + 2 * i < v.size(); ++i) {
        const int hi = Hex(v[1 + 2 * i]), lo = Hex(v[2 + 2 * i]);
        if (hi < 0 || lo < 0) return false;
        c[i] = static_cast<uint8_t>(hi * 16 + lo);
    }
    out = {true, c[0], c[1], c[2], c[3]};
    return true;
}

bool ParseSize(std::string_view v, int maxSize, float scale, int& out) {
    if (v.empty() || v.size() > 6) return false;
    int n = 0;
    for (char c : v) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
    }
    const double scaled = std::round(static_cast<double>(n) * static_cast<double>(scale));
    out = static_cast<int>(std::clamp(scaled, 1.0, static_cast<double>(maxSize)));
    return true;
}

// A counted stack of one kind of tag whose values are kept up to kMaxNesting deep.
template <class T>
struct Stack {
    T values[kMaxNesting];
    size_t depth = 0;
    void Push(const T& v) {
        if (depth < kMaxNesting) values[depth] = v;
        ++depth;
    }
    bool Pop() {
        if (depth == 0) return false;
        --depth;
        return true;
    }
    const T* Top() const {
        return depth == 0 ? nullptr : &values[std::min(depth, kMaxNesting) - 1];
    }
};

}  // namespace

void ParseRichText(std::string_view text, bool rich, int baseSize, int maxSize,
                   std::vector<TextRun>& out, float sizeScale) {
    out.clear();
    const int base = std::clamp(baseSize, 1, maxSize);
    if (!rich) {
        if (!text.empty())
            out.push_back({0, text.size(), false, false, false, 255, 255, 255, 255, base});
        return;
    }
    size_t bold = 0, italic = 0;
    Stack<Style> colors;
    Stack<int> sizes;
    size_t runStart = 0;
    auto emit = [&](size_t end) {
        if (end > runStart) {
            TextRun run;
            run.begin = runStart;
            run.end = end;
            run.bold = bold > 0;
            run.italic = italic > 0;
            if (const Style* c = colors.Top())
                run.colored = true, run.r = c->r, run.g = c->g, run.b = c->b, run.a = c->a;
            run.size = sizes.Top() ? *sizes.Top() : base;
            out.push_back(run);
        }
    };
    size_t i = 0;
    size_t close = 0;  // the first '>' after i, found once for all the '<' before it
    while (i < text.size()) {
        if (text[i] != '<') {
            ++i;
            continue;
        }
        if (close <= i) close = text.find('>', i + 1);
        if (close == std::string_view::npos) break;  // no tag can start here or later
        const std::string_view tag = text.substr(i + 1, close - i - 1);
        bool taken = true;
        // The style changes after the tag; what came before it keeps the old one.
        const size_t tagStart = i;
        auto apply = [&](auto&& change) {
            emit(tagStart);
            change();
            runStart = close + 1;
        };
        Style color;
        int size = 0;
        if (tag == "b") {
            apply([&] { ++bold; });
        } else if (tag == "i") {
            apply([&] { ++italic; });
        } else if (tag == "/b" && bold > 0) {
            apply([&] { --bold; });
        } else if (tag == "/i" && italic > 0) {
            apply([&] { --italic; });
        } else if (tag.substr(0, 6) == "color=" && ParseColor(tag.substr(6), color)) {
            apply([&] { colors.Push(color); });
        } else if (tag == "/color" && colors.depth > 0) {
            apply([&] { colors.Pop(); });
        } else if (tag.substr(0, 5) == "size=" &&
                   ParseSize(tag.substr(5), maxSize, sizeScale, size)) {
            apply([&] { sizes.Push(size); });
        } else if (tag == "/size" && sizes.depth > 0) {
            apply([&] { sizes.Pop(); });
        } else {
            taken = false;
        }
        // A '<' that opens no tag is text; a later '<' may still open one.
        i = taken ? close + 1 : i + 1;
    }
    emit(text.size());
}

}  // namespace App
