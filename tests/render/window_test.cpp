// The window path: SDL's offscreen video driver always, a real X server under Xvfb when
// Xvfb is installed.
#include "app/render/Window.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "app/render/Play.h"
#include "platform/core/Engine.h"
#include "platform/core/PlatformTypes.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/DrawList.h"
#include "platform/story/StoryLoader.h"
#include "platform/ui/Image.h"

extern char** environ;

using namespace Platform;

namespace {

// Sets environment variables for the test's life and puts the old values back.
class ScopedEnv {
  public:
    void Set(const char* name, const std::string& value) {
        const char* old = std::getenv(name);
        saved_.push_back({name, old ? std::string(old) : std::string(), old != nullptr});
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->had)
                setenv(it->name, it->value.c_str(), 1);
            else
                unsetenv(it->name);
        }
    }

  private:
    struct Saved {
        const char* name;
        std::string value;
        bool had;
    };
    std::vector<Saved> saved_;
};

// SDL's software renderer, with no GPU-backed window surface either: the tests need no GPU
// driver (whose libraries also leak under the sanitizers).
void SoftwareOnly(ScopedEnv& env) {
    env.Set("SDL_RENDER_DRIVER", "software");
    env.Set("SDL_FRAMEBUFFER_ACCELERATION", "0");
}

void PushMouse(const App::Window& w, Uint32 type, Vec2 canvasYDown) {
    SDL_Window* window = w.window();
    const Vec2 at = w.WindowPoint({canvasYDown.x, w.view().canvas.y - canvasYDown.y});
    const int wx = static_cast<int>(std::lround(at.x)), wy = static_cast<int>(std::lround(at.y));
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.windowID = SDL_GetWindowID(window);
        e.motion.x = wx, e.motion.y = wy;
        e.motion.state = SDL_BUTTON_LMASK;
    } else {
        e.button.windowID = SDL_GetWindowID(window);
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = wx, e.button.y = wy;
    }
    SDL_PushEvent(&e);
}

void PushKey(SDL_Keycode key, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
}

// Opens a window on the current video driver, shows a few frames of a scene and checks that
// the mouse, Escape and the arrow keys reach the engine's input in canvas pixels.
void SmokeTestWindow() {
    const Vec2 canvas{180, 320};
    App::Window window;
    std::string error;
    ASSERT_TRUE(window.Open("comicstage test", canvas, &error)) << error;
    Engine e;
    e.NewScene("Test");
    GameObject* box = e.CreateObject("Box");
    box->localPosition = {90, 160, 0};
    box->size = {100, 100};
    box->AddComponent<Image>()->color = {1, 0, 0, 1};
    DrawList list;
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(window.PumpEvents(e.input()));
        e.Frame(1.0 / 60);
        BuildDrawList(e, list);
        window.Show(list);
    }

    // (40, 100) from the top left of the canvas is (40, 220) with y up.
    PushMouse(window, SDL_MOUSEBUTTONDOWN, {40, 100});
    PushKey(SDLK_ESCAPE, true);
    PushKey(SDLK_RIGHT, true);
    ASSERT_TRUE(window.PumpEvents(e.input()));
    e.Frame(1.0 / 60);
    ASSERT_EQ(e.input().touchCount(), 1);
    EXPECT_NEAR(e.input().GetTouch(0).position.x, 40, 1.5);
    EXPECT_NEAR(e.input().GetTouch(0).position.y, 220, 1.5);
    EXPECT_TRUE(e.input().GetMouseButtonDown(0));
    EXPECT_TRUE(e.input().BackKeyDown());
    EXPECT_FLOAT_EQ(e.input().acceleration().x, App::Window::kTilt);

    PushMouse(window, SDL_MOUSEMOTION, {60, 120});
    PushMouse(window, SDL_MOUSEBUTTONUP, {60, 120});
    PushKey(SDLK_RIGHT, false);
    ASSERT_TRUE(window.PumpEvents(e.input()));
    e.Frame(1.0 / 60);
    EXPECT_TRUE(e.input().GetMouseButtonUp(0));
    EXPECT_NEAR(e.input().mousePosition().y, 200, 1.5);
    EXPECT_FALSE(e.input().BackKeyDown());
    EXPECT_FLOAT_EQ(e.input().acceleration().x, 0);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(window.PumpEvents(e.input())) << "closed";
}

TEST(WindowTest, OpensDrawsAndReadsInputOnTheOffscreenDriver) {
    ScopedEnv env;
    env.Set("SDL_VIDEODRIVER", "offscreen");
    SoftwareOnly(env);
    SmokeTestWindow();
}

// A one-scene story played for a few frames in a window, with the dummy sound device.
TEST(WindowTest, PlaysAStoryInAWindow) {
    const std::filesystem::path folder =
        std::filesystem::path(::testing::TempDir()) / ("window-story-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder / "scenes");
    std::ofstream(folder / "story.json")
        << R"({ "name": "Tiny", "version": "1", "firstScene": "Main",
        "canvas": { "width": 180, "height": 320 }, "scenes": { "Main": "scenes/main.json" } })";
    std::ofstream(folder / "scenes/main.json") << R"({ "objects": [
        { "name": "Box", "rect": { "x": 90, "y": 160, "w": 100, "h": 100 },
          "components": [ { "type": "Image", "color": "#FF0000" },
                          { "type": "Text", "text": "Hi" } ] } ] })";
    TypeRegistry registry;
    RegisterPlatformTypes(registry);
    const StoryLoad load = LoadStory(folder, registry);
    ASSERT_TRUE(load.story && !load.HasErrors())
        << (load.problems.empty() ? "" : load.problems[0].Format());

    ScopedEnv env;
    env.Set("SDL_VIDEODRIVER", "offscreen");
    env.Set("SDL_AUDIODRIVER", "dummy");
    SoftwareOnly(env);
    std::ostringstream trace, err;
    App::PlayOptions options;
    options.maxFrames = 5;
    options.trace = &trace;
    EXPECT_EQ(App::PlayInWindow(*load.story, registry, options, err), 0) << err.str();
    EXPECT_NE(trace.str().find("0.000 scene show Main"), std::string::npos) << trace.str();
    EXPECT_EQ(err.str(), "");

    options.scene = "Elsewhere";
    EXPECT_EQ(App::PlayInWindow(*load.story, registry, options, err), 1);
    std::filesystem::remove_all(folder);
}

std::string FindProgram(const char* name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    for (size_t start = 0; start <= dirs.size();) {
        const size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::filesystem::path candidate =
            std::filesystem::path(dirs.substr(start, end - start)) / name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
        start = end + 1;
    }
    return {};
}

TEST(WindowTest, OpensDrawsAndReadsInputUnderXvfb) {
    const std::string xvfb = FindProgram("Xvfb");
    if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed: the X11 window is not smoke-tested";
    // A display number nobody uses.
    int display = 90;
    while (display < 120 && std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(display)))
        ++display;
    const std::string name = ":" + std::to_string(display);
    char* argv[] = {const_cast<char*>(xvfb.c_str()),  const_cast<char*>(name.c_str()),
                    const_cast<char*>("-screen"),     const_cast<char*>("0"),
                    const_cast<char*>("1024x768x24"), const_cast<char*>("-nolisten"),
                    const_cast<char*>("tcp"),         nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, xvfb.c_str(), nullptr, nullptr, argv, environ), 0);
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(display);
    for (int i = 0; i < 200 && !std::filesystem::exists(socket); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (std::filesystem::exists(socket)) {
        ScopedEnv env;
        env.Set("DISPLAY", name);
        env.Set("SDL_VIDEODRIVER", "x11");
        SoftwareOnly(env);
        SmokeTestWindow();
    } else {
        ADD_FAILURE() << "Xvfb did not start on " << name;
    }
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
}

}  // namespace
