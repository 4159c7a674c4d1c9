#include "app/render/Play.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <system_error>
#include <vector>

#include "app/render/SdlAudioBackend.h"
#include "app/render/Window.h"
#include "platform/core/Engine.h"
#include "platform/render/DrawList.h"
#include "platform/services/AppServices.h"
#include "platform/services/LocalDateTime.h"
#include "platform/story/StoryLoader.h"

namespace App {

namespace {
constexpr double kMaxFrameSeconds = 0.25;
constexpr double kMinFrameSeconds = 1e-4;
constexpr double kPacedFrameSeconds = 1.0 / 60;  // without vsync, frames are held to 60 a second
constexpr int kWatchFrames = 20;                 // --watch looks at the files every 20 frames

// Writes a session as an input script: frame delta times ten a line, each batch before the
// commands of its last frame.
class SessionWriter {
  public:
    SessionWriter(std::ostream* out, bool keep) : out_(out), keep_(keep) {}
    bool On() const { return out_ || keep_; }
    void Header(const std::string& story, const Platform::LocalDateTime& clock) {
        Write("# A session of comicstage play" + (story.empty() ? "" : " of " + story) +
              ", recorded with its frame times: comicstage run STORY --input FILE replays "
              "it.\nclock " +
              clock.ToString() + "\n");
    }
    void Frame(double dt) {
        if (!On()) return;
        frames_.push_back(dt);
        if (frames_.size() == 10) Flush();
    }
    void Command(double time, const std::string& command) {
        Flush();
        Write("at " + Platform::FormatNumber(time) + " " + command + "\n");
    }
    void Flush() {
        if (frames_.empty()) return;
        std::string line = "frames";
        for (double dt : frames_) line += " " + Platform::FormatNumber(dt);
        Write(line + "\n");
        frames_.clear();
        if (out_) out_->flush();
    }
    // The whole session so far.
    const std::string& Text() {
        Flush();
        return text_;
    }

  private:
    void Write(const std::string& s) {
        if (out_) *out_ << s;
        if (keep_) text_ += s;
    }
    std::ostream* out_;
    bool keep_;
    std::string text_;
    std::vector<double> frames_;
};

// What a story that no longer loads says, drawn over the last good frame.
void DrawProblems(const std::string& problems, Platform::Vec2 canvas, Platform::DrawList& list) {
    Platform::DrawCommand& back = list.Add(Platform::DrawKind::Image);
    back.center = {canvas.x / 2, canvas.y * 0.25f};  // y up: the lower half
    back.size = {canvas.x, canvas.y / 2};
    back.color = {0.1f, 0, 0, 0.85f};
    Platform::DrawCommand& text = list.Add(Platform::DrawKind::Text);
    text.center = back.center;
    text.size = {canvas.x * 0.94f, canvas.y * 0.48f};
    text.color = {1, 0.9f, 0.9f, 1};
    text.text = problems;
    text.fontSize = std::max(12, static_cast<int>(canvas.x / 40));
    text.alignment = Platform::TextAnchor::UpperLeft;
}

#ifdef __EMSCRIPTEN__
// In a web page the frames run on the page's animation frames after PlayInWindow has
// returned, so what they use lives on the heap for the page's life. No --watch or --record
// there: the page plays one story.
struct PageLoop {
    PageLoop(const Platform::Story& s, const Platform::TypeRegistry& registry, const PlayOptions& o)
        : story(s), options(o), engine(std::make_unique<Platform::Engine>(registry)) {}

    void Step() {
        if (!open || (options.maxFrames > 0 && frame >= options.maxFrames)) {
            emscripten_cancel_main_loop();
            return;
        }
        if (options.beforeFrame) options.beforeFrame(window, *engine, frame);
        dt = std::max(kMinFrameSeconds, std::round(dt * 1e6) / 1e6);
        engine->Frame(dt);
        if (audio) audio->Update();
        Platform::BuildDrawList(*engine, list);
        window.Show(list);
        const Uint64 now = SDL_GetPerformanceCounter();
        dt = std::min(static_cast<double>(now - frameStart) / ticks, kMaxFrameSeconds);
        frameStart = now;
        ++frame;
    }

    Platform::Story story;
    PlayOptions options;
    Window window;
    std::unique_ptr<Platform::Engine> engine;
    SdlAudioBackend* audio = nullptr;
    Platform::DrawList list;
    bool open = true;
    double ticks = 1;
    Uint64 frameStart = 0;
    double dt = kPacedFrameSeconds;
    int frame = 0;
};

int PlayInPage(const Platform::Story& story, const Platform::TypeRegistry& registry,
               const PlayOptions& options, std::ostream& err) {
    auto loop = std::make_unique<PageLoop>(story, registry, options);
    Platform::Engine& engine = *loop->engine;
    std::string error;
    if (!loop->window.Open("comicstage: " + story.name, story.Canvas(), options.size, &error)) {
        err << "comicstage: play: " << error << '\n';
        return 1;
    }
    engine.SetFixedFrameClock(false);
    engine.random().Seed(options.seed);
    Platform::LocalDateTime clock = Platform::LocalDateTime::SystemNow();
    clock.millisecond = 0;
    engine.app().SetClockStart(clock);
    if (options.trace) engine.trace().SetStream(options.trace, Platform::TraceFormat::Text);
    if (options.sound) {
        auto backend = std::make_unique<SdlAudioBackend>();
        if (backend->ok()) {
            loop->audio = backend.get();
            engine.SetAudioBackend(std::move(backend));
        } else {
            err << "comicstage: play: " << backend->error() << "; playing without sound\n";
        }
    }
    engine.app().SetUrlOpener([](const std::string& url) { SDL_OpenURL(url.c_str()); });
    PageLoop* state = loop.get();
    engine.SetFrameStartHook(
        [state] { state->open = state->window.PumpEvents(*state->engine) && state->open; });
    loop->story.Install(engine);
    const std::string& scene = options.scene.empty() ? story.firstScene : options.scene;
    if (!engine.LoadSceneNow(scene)) {
        err << "comicstage: play: cannot load the scene '" << scene << "'\n";
        return 1;
    }
    loop->ticks = static_cast<double>(SDL_GetPerformanceFrequency());
    loop->frameStart = SDL_GetPerformanceCounter();
    emscripten_set_main_loop_arg([](void* arg) { static_cast<PageLoop*>(arg)->Step(); },
                                 loop.release(), 0, 0);
    return 0;
}
#endif
}  // namespace

int PlayInWindow(const Platform::Story& story, const Platform::TypeRegistry& registry,
                 const PlayOptions& options, std::ostream& err) {
#ifdef __EMSCRIPTEN__
    return PlayInPage(story, registry, options, err);
#endif
    Window window;
    std::string error;
    if (!window.Open("comicstage: " + story.name, story.Canvas(), options.size, &error)) {
        err << "comicstage: play: " << error << '\n';
        return 1;
    }

    auto engine = std::make_unique<Platform::Engine>(registry);
    engine->SetFixedFrameClock(false);
    engine->random().Seed(options.seed);
    Platform::LocalDateTime clock = Platform::LocalDateTime::SystemNow();
    clock.millisecond = 0;
    engine->app().SetClockStart(clock);
    const bool watching = options.storyChanged && options.reload;
    SessionWriter session(options.record, watching);
    session.Header(options.storyName, clock);
    if (session.On() || options.input)
        window.SetRecorder([&](const std::string& c) {
            if (session.On()) session.Command(engine->time(), c);
            if (options.input) options.input(engine->time(), c);
        });

    // The reader's input is read at the start of each frame, where a script's would act.
    bool open = true;
    SdlAudioBackend* audio = nullptr;
    bool quiet = !options.sound;
    auto live = [&](Platform::Engine& e) {
        if (options.trace) e.trace().SetStream(options.trace, Platform::TraceFormat::Text);
        audio = nullptr;
        if (!quiet) {
            auto backend = std::make_unique<SdlAudioBackend>();
            if (backend->ok()) {
                audio = backend.get();
                e.SetAudioBackend(std::move(backend));
            } else {
                err << "comicstage: play: " << backend->error() << "; playing without sound\n";
                quiet = true;
            }
        }
        // Addresses that passed the engine's checks open in the reader's browser, no shell.
        e.app().SetUrlOpener([](const std::string& url) { SDL_OpenURL(url.c_str()); });
        e.SetFrameStartHook([&] { open = window.PumpEvents(*engine) && open; });
    };
    live(*engine);
    story.Install(*engine);
    const std::string& scene = options.scene.empty() ? story.firstScene : options.scene;
    if (options.start ? !options.start(*engine, scene) : !engine->LoadSceneNow(scene)) {
        err << "comicstage: play: cannot load the scene '" << scene << "'\n";
        return 1;
    }

    std::shared_ptr<const Platform::Story> reloaded;  // the story a reload brought, if any
    std::string problems;  // of a story that does not load, drawn until a save fixes it
    Platform::DrawList list;
    const double ticks = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 frameStart = SDL_GetPerformanceCounter();
    double dt = kPacedFrameSeconds;
    for (int frame = 0; open && (options.maxFrames <= 0 || frame < options.maxFrames); ++frame) {
        if (watching && frame % kWatchFrames == kWatchFrames - 1 && options.storyChanged()) {
            const Uint64 start = SDL_GetPerformanceCounter();
            StoryReload r = options.reload(session.Text());
            if (r.engine) {
                window.ReleaseFocus();
                engine->SetFrameStartHook(nullptr);
                engine.reset();  // its sound device closes before the next one opens
                engine = std::move(r.engine);
                reloaded = std::move(r.story);
                live(*engine);
                problems.clear();
                const double ms =
                    static_cast<double>(SDL_GetPerformanceCounter() - start) / ticks * 1000;
                err << r.problems << "comicstage: play: reloaded; " << r.frames
                    << " frames replayed in " << static_cast<int>(ms) << " ms, back at "
                    << Platform::Format3(engine->time()) << " s\n";
            } else {
                problems = "The story does not load (the last good one plays on):\n" + r.problems;
                err << r.problems
                    << "comicstage: play: the story does not load; playing the "
                       "last good one until a save fixes it\n";
            }
            frameStart = SDL_GetPerformanceCounter();
        }
        if (options.beforeFrame) options.beforeFrame(window, *engine, frame);
        dt = std::max(kMinFrameSeconds, std::round(dt * 1e6) / 1e6);
        session.Frame(dt);
        engine->Frame(dt);
        if (options.afterFrame) options.afterFrame(*engine, dt);
        if (options.relaunch && engine->app().progress().continueWanted) {
            engine->app().progress().continueWanted = false;
            window.ReleaseFocus();
            engine->SetFrameStartHook(nullptr);
            audio = nullptr;
            engine = options.relaunch(std::move(engine));
            live(*engine);
        }
        if (audio) audio->Update();
        Platform::BuildDrawList(*engine, list);
        if (!problems.empty()) DrawProblems(problems, story.canvas, list);
        const uint64_t drawn = window.FramesDrawn();
        window.Show(list);
        if (!watching && window.FramesDrawn() == drawn && !(audio && audio->Playing())) {
            // Nothing changed on screen: when nothing in the story waits on frames either,
            // sleep until input or the next timer (at most a capped frame), saving battery.
            // (Not while watching the story's files, which are looked at every few frames.)
            const double idle = std::min(engine->SecondsUntilWork(), kMaxFrameSeconds);
            if (idle > kPacedFrameSeconds) {
                SDL_WaitEventTimeout(nullptr, static_cast<int>(idle * 1000.0));
                const Uint64 now = SDL_GetPerformanceCounter();
                dt = std::min(static_cast<double>(now - frameStart) / ticks, kMaxFrameSeconds);
                frameStart = now;
                continue;
            }
        }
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
    engine->SetFrameStartHook(nullptr);
    if (options.close) options.close(*engine);
    session.Flush();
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
