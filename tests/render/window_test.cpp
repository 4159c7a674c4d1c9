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
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

#include "app/AllTypes.h"
#include "app/Cli.h"
#include "app/Runner.h"
#include "app/Watch.h"
#include "app/render/Play.h"
#include "platform/core/Engine.h"
#include "platform/core/PlatformTypes.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/DrawList.h"
#include "platform/story/StoryLoader.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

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

// SDL's offscreen video driver with software drawing, for the windows of this test.
void Offscreen(ScopedEnv& env) {
    env.Set("SDL_VIDEODRIVER", "offscreen");
    SoftwareOnly(env);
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
    box->SetLocalPosition({90, 160, 0});
    box->SetSize({100, 100});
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
    Offscreen(env);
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
    Offscreen(env);
    env.Set("SDL_AUDIODRIVER", "dummy");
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

void PushText(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, text, sizeof e.text.text);
    SDL_PushEvent(&e);
}

// stories/hello, loaded with every type of the program.
const std::filesystem::path kHello = COMICSTAGE_SOURCE_DIR "/stories/hello";

StoryLoad LoadWithAllTypes(const std::filesystem::path& story, TypeRegistry& registry) {
    App::RegisterAllTypes(registry);
    return LoadStory(story, registry);
}

// The events of the recorded session, by frame: a click on the start button, typing into the
// name field (with a backspace and Return), a drop-down pick, a tilt, the back key and a drag.
void PushSessionEvents(App::Window& window, Engine& engine, int frame, Vec2 canvas) {
    auto at = [&](const char* path) {
        GameObject* o = engine.FindByPath(path);
        EXPECT_TRUE(o) << path;
        const Vec2 c = o ? o->WorldRect().center : Vec2{};
        return Vec2{c.x, canvas.y - c.y};
    };
    auto mouse = [&](Uint32 type, Vec2 p) { PushMouse(window, type, p); };
    switch (frame) {
        case 5:
            mouse(SDL_MOUSEBUTTONDOWN, at("Canvas/StartButton"));
            break;
        case 7:
            mouse(SDL_MOUSEBUTTONUP, at("Canvas/StartButton"));
            break;
        case 30:
            mouse(SDL_MOUSEBUTTONDOWN, at("Canvas/NameField"));
            mouse(SDL_MOUSEBUTTONUP, at("Canvas/NameField"));
            break;
        case 32:
            PushText("Ada ");
            PushText("L");
            break;
        case 34:
            PushKey(SDLK_BACKSPACE, true);
            PushKey(SDLK_RETURN, true);
            break;
        case 40:
            mouse(SDL_MOUSEBUTTONDOWN, at("Canvas/Choice"));
            mouse(SDL_MOUSEBUTTONUP, at("Canvas/Choice"));
            break;
        case 45:
            PushKey(SDLK_RIGHT, true);
            break;
        case 50:
            PushKey(SDLK_RIGHT, false);
            PushKey(SDLK_ESCAPE, true);
            break;
        case 55:
            mouse(SDL_MOUSEBUTTONDOWN, {800, canvas.y - 260});
            break;
        case 57:
            mouse(SDL_MOUSEMOTION, {550, canvas.y - 260});
            break;
        case 59:
            mouse(SDL_MOUSEBUTTONUP, {300, canvas.y - 260});
            break;
    }
}

// A session played in a window with synthetic events (clicks, a drag, typing, a drop-down,
// the back key, a tilt), recorded, then replayed headless: the two traces are the same.
TEST(WindowTest, RecordedSessionReplaysToTheSameTrace) {
    const std::filesystem::path story = kHello;
    TypeRegistry registry;
    const StoryLoad load = LoadWithAllTypes(story, registry);
    ASSERT_TRUE(load.story && !load.HasErrors());

    ScopedEnv env;
    Offscreen(env);
    std::ostringstream trace, record, err;
    App::PlayOptions options;
    options.maxFrames = 80;
    options.trace = &trace;
    options.record = &record;
    options.sound = false;
    const Vec2 canvas = load.story->canvas;
    options.beforeFrame = [&](App::Window& window, Engine& engine, int frame) {
        PushSessionEvents(window, engine, frame, canvas);
    };
    ASSERT_EQ(App::PlayInWindow(*load.story, registry, options, err), 0) << err.str();
    for (const char* line : {"type Canvas/NameField \"Ada L\"", "type Canvas/NameField \"Ada \"",
                             "select Canvas/Choice", "key back", "tilt 0.5 0", "tilt 0 0",
                             "release", "clock ", "frames "})
        EXPECT_NE(record.str().find(line), std::string::npos) << line << "\n" << record.str();

    const std::filesystem::path file = std::filesystem::path(::testing::TempDir()) /
                                       ("session-" + std::to_string(getpid()) + ".txt");
    std::ofstream(file, std::ios::binary) << record.str();
    const std::string storyArg = story.string(), fileArg = file.string();
    const char* argv[] = {"comicstage", "run", storyArg.c_str(), "--input", fileArg.c_str()};
    std::ostringstream replay, replayErr;
    EXPECT_EQ(App::Main(5, argv, replay, replayErr), 0) << replayErr.str();
    EXPECT_EQ(replay.str(), trace.str());
    EXPECT_NE(trace.str().find(" audio play Canvas/Choice chime.wav\n"), std::string::npos);
    if (getenv("SHOW_SESSION")) std::cout << record.str() << "----\n" << trace.str();
    std::filesystem::remove(file);
}

// The reader's progress in the window: a first session clicks Start and types a name, then
// the window closes; the next `play` with the same save folder (the story resuming at
// launch) opens where the reader left, the greeting shown and the name typed.
TEST(WindowTest, AClosedWindowOpensAgainWhereTheReaderLeft) {
    namespace fs = std::filesystem;
    const fs::path scratch =
        fs::path(::testing::TempDir()) / ("window-progress-" + std::to_string(getpid()));
    fs::remove_all(scratch);
    const fs::path story = scratch / "hello", saves = scratch / "saves";
    fs::create_directories(scratch);
    fs::copy(COMICSTAGE_SOURCE_DIR "/stories/hello", story, fs::copy_options::recursive);
    std::string storyJson;
    {
        std::ifstream in(story / "story.json");
        std::stringstream s;
        s << in.rdbuf();
        storyJson = s.str();
    }
    storyJson.insert(storyJson.find("\"firstScene\""), "\"resume\": \"launch\", ");
    std::ofstream(story / "story.json") << storyJson;

    ScopedEnv env;
    env.Set("SDL_VIDEODRIVER", "offscreen");
    env.Set("SDL_AUDIODRIVER", "dummy");
    SoftwareOnly(env);
    struct Seen {
        bool greeting = false;
        std::string name;
    };
    // One `play` session; `act` pushes the reader's events; what the first frame showed.
    auto play = [&](int frames, const std::function<void(App::Window&, Engine&, int)>& act,
                    std::string* trace) {
        Seen seen;
        App::PlayRequest request;
        request.story = story;
        request.saveDir = saves;
        request.maxFrames = frames;
        request.beforeFrame = [&](App::Window& window, Engine& engine, int frame) {
            if (frame == 1) {
                GameObject* greeting = engine.FindByPath("Canvas/Greeting");
                GameObject* field = engine.FindByPath("Canvas/NameField");
                seen.greeting = greeting && greeting->ActiveInHierarchy();
                if (auto* f = field ? field->GetComponent<InputField>() : nullptr)
                    seen.name = f->text;
            }
            if (act) act(window, engine, frame);
        };
        std::ostringstream out, err;
        EXPECT_EQ(App::PlayStory(request, out, err), 0) << err.str();
        EXPECT_EQ(err.str(), "");
        if (trace) *trace = out.str();
        return seen;
    };
    const Vec2 canvas{1080, 1920};
    auto click = [&](App::Window& window, Engine& engine, const char* path, bool down) {
        GameObject* o = engine.FindByPath(path);
        ASSERT_TRUE(o) << path;
        const Vec2 c = o->WorldRect().center;
        PushMouse(window, down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP, {c.x, canvas.y - c.y});
    };
    std::string first, second;
    const Seen fresh = play(
        40,
        [&](App::Window& window, Engine& engine, int frame) {
            if (frame == 5 || frame == 7) click(window, engine, "Canvas/StartButton", frame == 5);
            if (frame == 20 || frame == 21) click(window, engine, "Canvas/NameField", frame == 20);
            if (frame == 24) PushText("Ada");
        },
        &first);
    EXPECT_FALSE(fresh.greeting);
    EXPECT_EQ(fresh.name, "");
    EXPECT_NE(first.find("scene show Title"), std::string::npos) << first;

    const Seen resumed = play(3, nullptr, &second);
    // The replayed frames are not traced again: the trace goes on from the resumed moment.
    const std::string resumedLine = " progress resumed Title after 40 frames\n";
    const size_t firstLineEnd = second.find('\n') + 1;
    EXPECT_EQ(second.find(resumedLine), firstLineEnd - resumedLine.size()) << second;
    EXPECT_TRUE(resumed.greeting) << second;
    EXPECT_EQ(resumed.name, "Ada") << second;
    fs::remove_all(scratch);
}

// The language chosen on the command line holds from the window's first scene on, also when
// the reader's progress is kept (and so loads the scene).
TEST(WindowTest, TheFirstSceneShowsTheLanguageChosenOnTheCommandLine) {
    namespace fs = std::filesystem;
    const fs::path saves =
        fs::path(::testing::TempDir()) / ("window-language-" + std::to_string(getpid()));
    fs::remove_all(saves);
    ScopedEnv env;
    env.Set("SDL_VIDEODRIVER", "offscreen");
    env.Set("SDL_AUDIODRIVER", "dummy");
    SoftwareOnly(env);
    App::PlayRequest request;
    request.story = COMICSTAGE_SOURCE_DIR "/tests/stories/settings-ops/story";
    request.saveDir = saves;
    request.settings.language = "fr";
    request.maxFrames = 2;
    std::string shown;
    request.beforeFrame = [&](App::Window&, Engine& engine, int frame) {
        GameObject* o = engine.FindByPath("Canvas/Greeting");
        if (frame == 1 && o && o->GetComponent<Text>()) shown = o->GetComponent<Text>()->text;
    };
    std::ostringstream out, err;
    EXPECT_EQ(App::PlayStory(request, out, err), 0) << err.str();
    EXPECT_EQ(shown, "Bonjour");
    fs::remove_all(saves);
}

// --watch in the window: a save that breaks the story keeps the last good one playing with
// its problems printed; the next save reloads and replays the session to the same moment.
TEST(WindowTest, WatchKeepsTheLastGoodStoryThenReloadsAtTheSameMoment) {
    const std::filesystem::path story = kHello;
    TypeRegistry registry;
    const StoryLoad load = LoadWithAllTypes(story, registry);
    ASSERT_TRUE(load.story && !load.HasErrors());
    ScopedEnv env;
    Offscreen(env);

    std::ostringstream err;
    App::PlayOptions options;
    options.maxFrames = 60;
    options.sound = false;
    int polls = 0;
    std::string session;
    options.storyChanged = [&] { return ++polls <= 2; };
    options.reload = [&](const std::string& s) {
        App::StoryReload r;
        if (polls == 1) {
            r.problems = "scenes/title.json: 1:3: broken\n";
            return r;
        }
        session = s;
        App::SessionReplay replay = App::ReplaySession(story, registry, s, "", 0);
        r.story = replay.story;
        r.engine = std::move(replay.engine);
        r.frames = replay.frames;
        return r;
    };
    std::vector<std::pair<const Engine*, double>> seen;  // the engine and its time per frame
    bool heldAtEnd = false;
    Uint32 problemPixel = 0, laterPixel = 0;
    options.beforeFrame = [&](App::Window& window, Engine& engine, int frame) {
        seen.push_back({&engine, engine.time()});
        if (frame == 59) heldAtEnd = engine.input().IsFingerDown(0);
        // The problems are drawn over the lower half while the story does not load.
        if (frame == 30 || frame == 50) {
            int w = 0, h = 0;
            SDL_GetRendererOutputSize(window.renderer(), &w, &h);
            SDL_Rect at{w / 10, h * 9 / 10, 1, 1};
            Uint32 pixel = 0;
            SDL_RenderReadPixels(window.renderer(), &at, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
            (frame == 30 ? problemPixel : laterPixel) = pixel;
        }
        if (frame == 10) {
            GameObject* start = engine.FindByPath("Canvas/StartButton");
            const Vec2 c = start->WorldRect().center;
            PushMouse(window, SDL_MOUSEBUTTONDOWN, {c.x, load.story->canvas.y - c.y});
        }
    };
    ASSERT_EQ(App::PlayInWindow(*load.story, registry, options, err), 0) << err.str();
    EXPECT_NE(err.str().find("scenes/title.json: 1:3: broken\ncomicstage: play: the story does "
                             "not load; playing the last good one"),
              std::string::npos)
        << err.str();
    EXPECT_NE(err.str().find("comicstage: play: reloaded; 39 frames replayed in "),
              std::string::npos)
        << err.str();
    ASSERT_EQ(seen.size(), 60u);
    EXPECT_EQ(seen[38].first, seen[19].first);    // the broken save changed nothing
    EXPECT_NE(seen[39].first, seen[38].first);    // a new engine from frame 39 on...
    EXPECT_GT(seen[39].second, seen[38].second);  // ... at the moment the old one had reached
    EXPECT_NE(session.find("press "), std::string::npos) << session;
    EXPECT_TRUE(heldAtEnd) << session;  // the press made before the reload holds
    const auto red = [](Uint32 p) { return (p >> 16) & 0xFF; };
    const auto green = [](Uint32 p) { return (p >> 8) & 0xFF; };
    EXPECT_GT(red(problemPixel), green(problemPixel) + 8) << std::hex << problemPixel;
    EXPECT_NE(laterPixel, problemPixel) << std::hex << laterPixel;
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
