#include "app/render/Play.h"

#include <SDL.h>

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

int PlayInWindow(const Platform::Story& story, const Platform::TypeRegistry& registry,
                 const PlayOptions& options, std::ostream& err) {
    Window window;
    std::string error;
    if (!window.Open("comicstage: " + story.name, story.Canvas(), options.size, &error)) {
        err << "comicstage: play: " << error << '\n';
        return 1;
    }

    Platform::Engine engine(registry);
    if (options.trace) engine.trace().SetStream(options.trace, Platform::TraceFormat::Text);
    engine.SetFixedFrameClock(false);
    engine.random().Seed(options.seed);
    SdlAudioBackend* audio = nullptr;
    if (options.sound) {
        auto backend = std::make_unique<SdlAudioBackend>();
        if (backend->ok()) {
            audio = backend.get();
            engine.SetAudioBackend(std::move(backend));
        } else {
            err << "comicstage: play: " << backend->error() << "; playing without sound\n";
        }
    }
    // Addresses that passed the engine's checks open in the reader's browser, no shell.
    engine.app().SetUrlOpener([](const std::string& url) { SDL_OpenURL(url.c_str()); });
    story.Install(engine);
    const std::string& scene = options.scene.empty() ? story.firstScene : options.scene;
    if (!engine.LoadSceneNow(scene)) {
        err << "comicstage: play: cannot load the scene '" << scene << "'\n";
        return 1;
    }

    Platform::DrawList list;
    const double ticks = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 frameStart = SDL_GetPerformanceCounter();
    double dt = kPacedFrameSeconds;
    for (int frame = 0; options.maxFrames <= 0 || frame < options.maxFrames; ++frame) {
        if (!window.PumpEvents(engine)) break;
        engine.Frame(dt);
        if (audio) audio->Update();
        Platform::BuildDrawList(engine, list);
        window.Show(list);
        if (!window.VSync()) {
            const double spent =
                static_cast<double>(SDL_GetPerformanceCounter() - frameStart) / ticks;
            if (spent < kPacedFrameSeconds)
                SDL_Delay(static_cast<Uint32>((kPacedFrameSeconds - spent) * 1000.0));
        }
        const Uint64 now = SDL_GetPerformanceCounter();
        dt = std::min(static_cast<double>(now - frameStart) / ticks, kMaxFrameSeconds);
        frameStart = now;
    }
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
