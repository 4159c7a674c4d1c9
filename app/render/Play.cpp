#include "app/render/Play.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <memory>
#include <ostream>
#include <system_error>
#include <vector>

#include "app/render/SdlAudioBackend.h"
#include "app/render/Window.h"
#include "platform/core/Engine.h"
#include "platform/render/DrawList.h"
#include "platform/services/AppServices.h"
#include "platform/story/StoryLoader.h"

namespace App {

namespace {
constexpr double kMaxFrameSeconds = 0.25;
constexpr double kPacedFrameSeconds = 1.0 / 60;  // without vsync, frames are held to 60 a second
}  // namespace

namespace {
// The window, the engine and the clock of a story being played; one Step per frame.
struct PlayLoop {
    explicit PlayLoop(const Platform::TypeRegistry& registry) : engine(registry) {}

    // False once the reader has closed the window or the frames asked for have run.
    bool Step() {
        if (options.maxFrames > 0 && frame >= options.maxFrames) return false;
        if (!window.PumpEvents(engine)) return false;
        engine.Frame(dt);
        if (audio) audio->Update();
        Platform::BuildDrawList(engine, list);
        window.Show(list);
#ifndef __EMSCRIPTEN__
        // In a browser the page's animation frames pace the loop.
        if (!window.VSync()) {
            const double spent =
                static_cast<double>(SDL_GetPerformanceCounter() - frameStart) / ticks;
            if (spent < kPacedFrameSeconds)
                SDL_Delay(static_cast<Uint32>((kPacedFrameSeconds - spent) * 1000.0));
        }
#endif
        const Uint64 now = SDL_GetPerformanceCounter();
        dt = std::min(static_cast<double>(now - frameStart) / ticks, kMaxFrameSeconds);
        frameStart = now;
        ++frame;
        return true;
    }

    Platform::Story story;
    PlayOptions options;
    Window window;
    Platform::Engine engine;
    SdlAudioBackend* audio = nullptr;
    Platform::DrawList list;
    double ticks = 1;
    Uint64 frameStart = 0;
    double dt = kPacedFrameSeconds;
    int frame = 0;
};
}  // namespace

int PlayInWindow(const Platform::Story& story, const Platform::TypeRegistry& registry,
                 const PlayOptions& options, std::ostream& err) {
    // In a web page the frames run after this returns, so what they use lives on the heap
    // for the page's life.
    auto loop = std::make_unique<PlayLoop>(registry);
    loop->story = story;
    loop->options = options;
    Window& window = loop->window;
    Platform::Engine& engine = loop->engine;
    std::string error;
    if (!window.Open("comicstage: " + story.name, story.canvas, &error)) {
        err << "comicstage: play: " << error << '\n';
        return 1;
    }

    if (options.trace) engine.trace().SetStream(options.trace, Platform::TraceFormat::Text);
    engine.SetFixedFrameClock(false);
    engine.random().Seed(options.seed);
    if (options.sound) {
        auto backend = std::make_unique<SdlAudioBackend>();
        if (backend->ok()) {
            loop->audio = backend.get();
            engine.SetAudioBackend(std::move(backend));
        } else {
            err << "comicstage: play: " << backend->error() << "; playing without sound\n";
        }
    }
    // Addresses that passed the engine's checks open in the reader's browser, no shell.
    engine.app().SetUrlOpener([](const std::string& url) { SDL_OpenURL(url.c_str()); });
    loop->story.Install(engine);
    const std::string& scene = options.scene.empty() ? story.firstScene : options.scene;
    if (!engine.LoadSceneNow(scene)) {
        err << "comicstage: play: cannot load the scene '" << scene << "'\n";
        return 1;
    }

    loop->ticks = static_cast<double>(SDL_GetPerformanceFrequency());
    loop->frameStart = SDL_GetPerformanceCounter();
#ifdef __EMSCRIPTEN__
    emscripten_set_main_loop_arg(
        [](void* arg) {
            if (!static_cast<PlayLoop*>(arg)->Step()) emscripten_cancel_main_loop();
        },
        loop.release(), 0, 0);
#else
    while (loop->Step()) {
    }
#endif
    return 0;
}

std::filesystem::path BundledStory() {
    std::error_code ec;
    std::vector<std::filesystem::path> roots{std::filesystem::current_path(ec)};
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec && exe.has_parent_path()) {
        roots.push_back(exe.parent_path().parent_path().parent_path());  // build/bin/comicstage
        roots.push_back(exe.parent_path().parent_path());
    }
    for (const auto& root : roots)
        for (const char* name : {"demo", "hello"}) {
            const std::filesystem::path story = root / "stories" / name;
            if (std::filesystem::is_regular_file(story / "story.json", ec)) return story;
        }
    return {};
}

}  // namespace App
