// Scenes built in code, drawn offscreen, probed pixel by pixel.
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/render/OffscreenRenderer.h"
#include "platform/core/Engine.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/media/Resources.h"
#include "platform/ui/Image.h"

namespace RenderTesting {

using App::OffscreenRenderer;
using Platform::Color;
using Platform::GameObject;
using Platform::Vec2;

// Channels may differ by this much from the expected colour (blending rounds).
constexpr int kTolerance = 4;

inline int Level(float v) {
    return static_cast<int>(v * 255.0f + 0.5f);
}

inline ::testing::AssertionResult Near(const OffscreenRenderer::Pixel& p, const Color& c) {
    const int er = Level(c.r), eg = Level(c.g), eb = Level(c.b);
    if (std::abs(p.r - er) <= kTolerance && std::abs(p.g - eg) <= kTolerance &&
        std::abs(p.b - eb) <= kTolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "found (" << int(p.r) << "," << int(p.g) << "," << int(p.b) << "), expected (" << er
           << "," << eg << "," << eb << ")";
}

// A file in the temporary folder named after the running test, so that tests running side
// by side never share one.
inline std::string TempPath(const std::string& name) {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string prefix = std::string(info->test_suite_name()) + "." + info->name() + ".";
    for (char& c : prefix)
        if (c == '/') c = '_';
    return (std::filesystem::path(::testing::TempDir()) / (prefix + name)).string();
}

// A PNG whose quadrants have these colours (top-left, top-right, bottom-left, bottom-right
// as the picture is seen), w x h pixels, written to the test's temporary folder.
inline std::string WritePng(const std::string& name, int w, int h, Color tl, Color tr, Color bl,
                            Color br) {
    const std::string path = TempPath(name);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    auto fill = [&](int x, int y, int fw, int fh, Color c) {
        SDL_Rect r{x, y, fw, fh};
        SDL_FillRect(s, &r, SDL_MapRGBA(s->format, Level(c.r), Level(c.g), Level(c.b), 255));
    };
    fill(0, 0, w / 2, h / 2, tl);
    fill(w / 2, 0, w - w / 2, h / 2, tr);
    fill(0, h / 2, w / 2, h - h / 2, bl);
    fill(w / 2, h / 2, w - w / 2, h - h / 2, br);
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    return path;
}

inline std::shared_ptr<Platform::Sprite> MakeSprite(const std::string& path, int w, int h) {
    auto sprite = std::make_shared<Platform::Sprite>();
    sprite->absolutePath = path;
    sprite->path = sprite->fileName = std::filesystem::path(path).filename().string();
    sprite->imageWidth = w;
    sprite->imageHeight = h;
    sprite->rect = {{w * 0.5f, h * 0.5f}, {static_cast<float>(w), static_cast<float>(h)}};
    return sprite;
}

constexpr Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1}, kYellow{1, 1, 0, 1};
constexpr Color kWhite{1, 1, 1, 1}, kBlack{0, 0, 0, 1};

// A 200 x 300 canvas on a white background.
class RenderTest : public ::testing::Test {
  protected:
    static constexpr Vec2 kCanvas{200, 300};

    void SetUp() override {
        e.trace().SetKeepLines(true);
        e.SetCanvas(Platform::CanvasSettings::Sized(kCanvas));
        e.NewScene("Test");
        renderer.background = kWhite;
        ASSERT_TRUE(renderer.ok()) << renderer.error();
    }

    // An object with a plain-rectangle image: centre (x, y) relative to the parent's, w x h.
    GameObject* Box(const char* name, Vec2 at, Vec2 size, Color color,
                    GameObject* parent = nullptr) {
        GameObject* o = Node(name, at, size, parent);
        o->AddComponent<Platform::Image>()->color = color;
        return o;
    }
    GameObject* Node(const char* name, Vec2 at, Vec2 size, GameObject* parent = nullptr) {
        GameObject* o = e.CreateObject(name, parent);
        o->SetLocalPosition({at.x, at.y, 0});
        o->SetSize(size);
        return o;
    }
    // Runs a frame and draws it.
    void Frame() {
        driver.Step();
        renderer.Render(e);
    }
    OffscreenRenderer::Pixel At(float x, float y) const {
        return renderer.PixelAt(static_cast<int>(x), static_cast<int>(y));
    }
    // Pixels darker than mid-grey inside [x0, x1) x [y0, y1), and their bounding box.
    struct Ink {
        int count = 0;
        int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
    };
    Ink InkIn(int x0, int y0, int x1, int y1) const {
        Ink ink;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const auto p = renderer.PixelAt(x, y);
                if (p.r + p.g + p.b >= 3 * 128) continue;
                ++ink.count;
                ink.x0 = std::min(ink.x0, x), ink.x1 = std::max(ink.x1, x);
                ink.y0 = std::min(ink.y0, y), ink.y1 = std::max(ink.y1, y);
            }
        return ink;
    }
    Ink InkAll() const { return InkIn(0, 0, renderer.width(), renderer.height()); }
    // Pixels that are not the white background in a region.
    int PaintedIn(int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += !Near(renderer.PixelAt(x, y), kWhite);
        return n;
    }

    Platform::Engine e;
    Platform::HeadlessDriver driver{e};
    OffscreenRenderer renderer{kCanvas};
};

}  // namespace RenderTesting
