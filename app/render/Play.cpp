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

namespace {

// One story in a window: the engine of the moment (a fresh one after a reload or a
// relaunch), the session as written so far, and the pacing of the frames.
class WindowPlay {
  public:
    WindowPlay(const Platform::Story& story, const Platform::TypeRegistry& registry,
               const PlayOptions& options, std::ostream& err)
        : story_(story),
          registry_(registry),
          options_(options),
          err_(err),
          watching_(options.storyChanged && options.reload),
          session_(options.record, watching_),
          quiet_(!options.sound) {}

    int Play() {
        std::string error;
        if (!window_.Open("comicstage: " + story_.name, story_.Canvas(), options_.size, &error)) {
            err_ << "comicstage: play: " << error << '\n';
            return 1;
        }
        if (!Begin()) return 1;
        ticks_ = static_cast<double>(SDL_GetPerformanceFrequency());
        frameStart_ = SDL_GetPerformanceCounter();
        for (int frame = 0; open_ && (options_.maxFrames <= 0 || frame < options_.maxFrames);
             ++frame) {
            if (watching_ && frame % kWatchFrames == kWatchFrames - 1 && options_.storyChanged())
                Reload();
            const bool drew = PlayFrame(frame);
            // Nothing changed on screen: when nothing in the story waits on frames either,
            // sleep until input or the next timer (at most a capped frame), saving battery.
            // (Not while watching the story's files, which are looked at every few frames.)
            if (!watching_ && !drew && !(audio_ && audio_->Playing()) && Sleep()) continue;
            if (!window_.VSync()) {
                const double spent =
                    static_cast<double>(SDL_GetPerformanceCounter() - frameStart_) / ticks_;
                if (spent < kPacedFrameSeconds)
                    SDL_Delay(static_cast<Uint32>((kPacedFrameSeconds - spent) * 1000.0));
            }
            NextDelta();
        }
        engine_->SetFrameStartHook(nullptr);
        if (options_.close) options_.close(*engine_);
        session_.Flush();
        return 0;
    }

  private:
    // The first engine, the session's recorder, and the story at its scene; false (said on
    // err) when the scene does not load.
    bool Begin() {
        engine_ = std::make_unique<Platform::Engine>(registry_);
        engine_->SetFixedFrameClock(false);
        engine_->random().Seed(options_.seed);
        Platform::LocalDateTime clock = Platform::LocalDateTime::SystemNow();
        clock.millisecond = 0;
        engine_->app().SetClockStart(clock);
        session_.Header(options_.storyName, clock);
        if (session_.On() || options_.input)
            window_.SetRecorder([this](const std::string& c) {
                if (session_.On()) session_.Command(engine_->time(), c);
                if (options_.input) options_.input(engine_->time(), c);
            });
        Live(*engine_);
        story_.Install(*engine_);
        const std::string& scene = options_.scene.empty() ? story_.firstScene : options_.scene;
        if (options_.start ? !options_.start(*engine_, scene) : !engine_->LoadSceneNow(scene)) {
            err_ << "comicstage: play: cannot load the scene '" << scene << "'\n";
            return false;
        }
        return true;
    }

    // Puts an engine on the window: its trace, its sound, its links, and the reader's input
    // read at the start of each frame, where a script's would act.
    void Live(Platform::Engine& e) {
        if (options_.trace) e.trace().SetStream(options_.trace, Platform::TraceFormat::Text);
        audio_ = nullptr;
        if (!quiet_) {
            auto backend = std::make_unique<SdlAudioBackend>();
            if (backend->ok()) {
                audio_ = backend.get();
                e.SetAudioBackend(std::move(backend));
            } else {
                err_ << "comicstage: play: " << backend->error() << "; playing without sound\n";
                quiet_ = true;
            }
        }
        // Addresses that passed the engine's checks open in the reader's browser, no shell.
        e.app().SetUrlOpener([](const std::string& url) { SDL_OpenURL(url.c_str()); });
        e.SetFrameStartHook([this] { open_ = window_.PumpEvents(*engine_) && open_; });
    }

    // The story's files changed: the session so far replays on the story as it now is, or
    // the last good one plays on with the problems drawn over it.
    void Reload() {
        const Uint64 start = SDL_GetPerformanceCounter();
        StoryReload r = options_.reload(session_.Text());
        if (r.engine) {
            window_.ReleaseFocus();
            engine_->SetFrameStartHook(nullptr);
            engine_.reset();  // its sound device closes before the next one opens
            engine_ = std::move(r.engine);
            reloaded_ = std::move(r.story);
            Live(*engine_);
            problems_.clear();
            const double ms =
                static_cast<double>(SDL_GetPerformanceCounter() - start) / ticks_ * 1000;
            err_ << r.problems << "comicstage: play: reloaded; " << r.frames
                 << " frames replayed in " << static_cast<int>(ms) << " ms, back at "
                 << Platform::Format3(engine_->time()) << " s\n";
        } else {
            problems_ = "The story does not load (the last good one plays on):\n" + r.problems;
            err_ << r.problems
                 << "comicstage: play: the story does not load; playing the "
                    "last good one until a save fixes it\n";
        }
        frameStart_ = SDL_GetPerformanceCounter();
    }

    // Plays and shows one frame (relaunching when the story asked for Continue); whether
    // the window drew anything new.
    bool PlayFrame(int frame) {
        if (options_.beforeFrame) options_.beforeFrame(window_, *engine_, frame);
        dt_ = std::max(kMinFrameSeconds, std::round(dt_ * 1e6) / 1e6);
        session_.Frame(dt_);
        engine_->Frame(dt_);
        if (options_.afterFrame) options_.afterFrame(*engine_, dt_);
        if (options_.relaunch && engine_->app().progress().continueWanted) {
            engine_->app().progress().continueWanted = false;
            window_.ReleaseFocus();
            engine_->SetFrameStartHook(nullptr);
            audio_ = nullptr;
            engine_ = options_.relaunch(std::move(engine_));
            Live(*engine_);
        }
        if (audio_) audio_->Update();
        Platform::BuildDrawList(*engine_, list_);
        if (!problems_.empty()) DrawProblems(problems_, story_.canvas, list_);
        const uint64_t drawn = window_.FramesDrawn();
        window_.Show(list_);
        return window_.FramesDrawn() != drawn;
    }

    // Sleeps while the story has nothing to do for longer than a paced frame; whether it did.
    bool Sleep() {
        const double idle = std::min(engine_->SecondsUntilWork(), kMaxFrameSeconds);
        if (idle <= kPacedFrameSeconds) return false;
        SDL_WaitEventTimeout(nullptr, static_cast<int>(idle * 1000.0));
        NextDelta();
        return true;
    }

    // The next frame's delta time: the time since this one began, capped.
    void NextDelta() {
        const Uint64 now = SDL_GetPerformanceCounter();
        dt_ = std::min(static_cast<double>(now - frameStart_) / ticks_, kMaxFrameSeconds);
        frameStart_ = now;
    }

    const Platform::Story& story_;
    const Platform::TypeRegistry& registry_;
    const PlayOptions& options_;
    std::ostream& err_;
    const bool watching_;
    SessionWriter session_;
    bool quiet_;
    Window window_;
    std::unique_ptr<Platform::Engine> engine_;
    bool open_ = true;
    SdlAudioBackend* audio_ = nullptr;
    std::shared_ptr<const Platform::Story> reloaded_;  // the story a reload brought, if any
    std::string problems_;  // of a story that does not load, drawn until a save fixes it
    Platform::DrawList list_;
    double ticks_ = 1;
    Uint64 frameStart_ = 0;
    double dt_ = kPacedFrameSeconds;
};

}  // namespace

int PlayInWindow(const Platform::Story& story, const Platform::TypeRegistry& registry,
                 const PlayOptions& options, std::ostream& err) {
#ifdef __EMSCRIPTEN__
    return PlayInPage(story, registry, options, err);
#endif
    return WindowPlay(story, registry, options, err).Play();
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
