// How a canvas goes on screens of other shapes: fit with bars, expand, fill, the safe area,
// and root objects anchored to the edges.
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "platform/ui/CanvasAnchor.h"

using namespace Platform;
using namespace RenderTesting;

namespace {

TEST(CanvasView, ModesPlaceTheCanvasOnTheScreen) {
    struct Case {
        CanvasScaleMode mode;
        Vec2 screen;
        float scale;
        Rect visible;
    };
    // A 1080 x 1920 canvas.
    const Case cases[] = {
        {CanvasScaleMode::Fit, {1080, 2400}, 1, {{540, 960}, {1080, 1920}}},
        {CanvasScaleMode::Expand, {1080, 2400}, 1, {{540, 960}, {1080, 2400}}},
        {CanvasScaleMode::Fill, {1080, 2400}, 1.25f, {{540, 960}, {864, 1920}}},
        {CanvasScaleMode::Expand, {1440, 3200}, 4.0f / 3, {{540, 960}, {1080, 2400}}},
        {CanvasScaleMode::Expand, {1920, 1080}, 0.5625f, {{540, 960}, {3413.33f, 1920}}},
    };
    for (const Case& c : cases) {
        CanvasSettings s;
        s.scaleMode = c.mode;
        const CanvasView v = MakeCanvasView(s, c.screen);
        SCOPED_TRACE(c.screen.x);
        EXPECT_FLOAT_EQ(v.scale, c.scale);
        EXPECT_NEAR(v.visible.size.x, c.visible.size.x, 0.1);
        EXPECT_NEAR(v.visible.size.y, c.visible.size.y, 0.1);
        EXPECT_EQ(v.visible.center, c.visible.center);
        // The canvas's centre is the screen's; screen and canvas points map both ways.
        EXPECT_NEAR(v.ToScreen({540, 960}).x, c.screen.x / 2, 0.01);
        EXPECT_NEAR(v.ToCanvas(v.ToScreen({10, 20})).y, 20, 0.01);
    }
    CanvasSettings notched;
    notched.scaleMode = CanvasScaleMode::Expand;
    notched.safeArea = {0, 0, 100, 50};  // left, right, top, bottom
    const CanvasView v = MakeCanvasView(notched, {1080, 2400});
    EXPECT_FLOAT_EQ(v.safe.yMax(), 2160 - 100);
    EXPECT_FLOAT_EQ(v.safe.yMin(), -240 + 50);
}

// A 100 x 200 canvas with a red box over all of it, shown on a 200 x 200 screen.
class ScreenTest : public RenderTest {
  protected:
    void Show(CanvasScaleMode mode) {
        CanvasSettings s = CanvasSettings::Sized({100, 200});
        s.scaleMode = mode;
        s.letterbox = kBlue;
        e.SetCanvas(s);
        e.SetScreen({200, 200});
        screen = std::make_unique<OffscreenRenderer>(e.canvasView());
        screen->background = kWhite;
        screen->painter().letterbox = s.letterbox;
        driver.Step();
        screen->Render(e);
    }
    OffscreenRenderer::Pixel On(int x, int y) const { return screen->PixelAt(x, y); }
    std::unique_ptr<OffscreenRenderer> screen;
};

TEST_F(ScreenTest, FitLetterboxesInTheStorysColour) {
    Box("Page", {50, 100}, {100, 200}, kRed);
    Box("Beyond", {-20, 100}, {20, 20}, kGreen);  // off the canvas: hidden by the bars
    Show(CanvasScaleMode::Fit);
    EXPECT_EQ(screen->width(), 200);
    EXPECT_TRUE(Near(On(100, 100), kRed));
    EXPECT_TRUE(Near(On(20, 100), kBlue));
    EXPECT_TRUE(Near(On(180, 100), kBlue));
    EXPECT_TRUE(Near(On(55, 100), kRed));
}

TEST_F(ScreenTest, ExpandShowsMoreOfTheCanvasAndFillCropsIt) {
    Box("Page", {50, 100}, {100, 200}, kRed);
    Box("Beyond", {-20, 100}, {20, 20}, kGreen);
    Show(CanvasScaleMode::Expand);
    EXPECT_TRUE(Near(On(30, 100), kGreen)) << "what lies beside the canvas shows";
    EXPECT_TRUE(Near(On(10, 150), kWhite)) << "no bars";
    Show(CanvasScaleMode::Fill);
    // Twice as large: the canvas's middle 100 x 100 fills the screen.
    EXPECT_TRUE(Near(On(2, 2), kRed));
    EXPECT_TRUE(Near(On(197, 197), kRed));
}

TEST_F(ScreenTest, AnchoredRootsStayOnTheEdgesAndInTheSafeArea) {
    GameObject* bar = Box("TopBar", {50, 190}, {100, 20}, kGreen);
    bar->AddComponent<CanvasAnchor>()->anchor = {0.5f, 1};
    GameObject* middle = Box("Panel", {50, 100}, {20, 20}, kRed);
    CanvasSettings s = CanvasSettings::Sized({100, 200});
    s.scaleMode = CanvasScaleMode::Expand;
    s.safeArea = {0, 0, 10, 0};
    e.SetCanvas(s);
    e.SetScreen({100, 300});  // 100 canvas pixels taller
    driver.Step();
    EXPECT_FLOAT_EQ(bar->localPosition.y, 190 + 50 - 10);
    EXPECT_FLOAT_EQ(middle->localPosition.y, 100);
    // Back on a screen of the canvas's shape, the bar returns (less the safe area).
    e.SetScreen({100, 200});
    driver.Step();
    EXPECT_FLOAT_EQ(bar->localPosition.y, 180);
}

}  // namespace
