// A window frame in which nothing changed draws and presents nothing.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/render/Window.h"
#include "platform/core/Engine.h"
#include "platform/render/DrawList.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

using namespace Platform;

TEST(WindowFramesTest, UnchangedFramesDrawNothing) {
    // These must be set before the window opens, because SDL reads them when it starts its
    // drivers. The offscreen driver needs no display.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);  // no GPU driver (which leaks under ASan)
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    App::Window window;
    std::string error;
    ASSERT_TRUE(window.Open("comicstage test", {180, 320}, &error)) << error;
    Engine e;
    e.NewScene("Test");
    GameObject* box = e.CreateObject("Box");
    box->SetLocalPosition({90, 160, 0});
    box->SetSize({100, 100});
    Image* image = box->AddComponent<Image>();
    image->color = {1, 0, 0, 1};
    GameObject* label = e.CreateObject("Label");
    label->SetSize({100, 40});
    Text* text = label->AddComponent<Text>();
    text->text = "Hi";
    DrawList list;
    // Runs the steps of a real frame in order: input, engine, draw list, window. The list is built
    // anew each time, so the window must recognise equal contents.
    auto frame = [&] {
        window.PumpEvents(e.input());
        e.Frame(1.0 / 60);
        BuildDrawList(e, list);
        window.Show(list);
    };
    for (int i = 0; i < 5; ++i) frame();  // the window's own first events settle
    // The start may draw more than once, so later counts are taken relative to this one.
    const uint64_t settled = window.FramesDrawn();
    EXPECT_GE(settled, 1u);
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_EQ(window.FramesDrawn(), settled) << "unchanged frames draw nothing";
    image->color = {0, 1, 0, 1};
    frame();
    EXPECT_EQ(window.FramesDrawn(), settled + 1) << "a changed colour draws";
    text->text = "Ho";
    frame();
    EXPECT_EQ(window.FramesDrawn(), settled + 2) << "a changed text draws";
    // The changed list has become the one to compare with, so repeating it draws nothing more.
    frame();
    EXPECT_EQ(window.FramesDrawn(), settled + 2);
}
