/*
 * Checks a story, plays it in a window, or runs it headless from an input script, turning whatever
 * goes wrong into one-line problems and an exit code. Each of these registers all types, loads
 * through LoadAndSay and stops before the first frame when the load has errors. In a headless run,
 * Engine::Frame calls back into ScriptPlayer at the frame's start to act out the commands that are
 * due; the player, the progress keeper and the picture writer then finish the frame. A relaunch
 * replaces the engine, so the player is detached first and rebound afterwards. Callbacks hold
 * plain pointers and references, which sets the order of construction and teardown.
 */
#include "app/Runner.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <memory>
#include <ostream>

#include "app/AllTypes.h"
#include "app/Cli.h"
#include "app/Inspect.h"
#include "app/Progress.h"
#include "app/ScriptWords.h"
#include "app/Shots.h"
#include "app/Watch.h"
#include "app/render/FileOutput.h"
#include "app/render/Play.h"
#include "app/render/RenderFrame.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/services/AppServices.h"
#include "platform/story/StoryLoader.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"

namespace App {

using namespace Platform;

namespace {

// Absorbs rounding in frame times, so that a command due at 0.1 s is not put off by a frame whose
// time comes out a hair below 0.1. It is tiny beside a frame, which lasts about 0.0167 s at 60 a
// second.
constexpr double kTimeTolerance = 1e-6;
constexpr double kDefaultRunSeconds = 600;

// Notes (information for the author) are for `check` only.
void Print(std::ostream& err, const std::vector<Problem>& problems, bool notes = false) {
    for (const Problem& p : problems)
        if (notes || !p.note) err << p.Format() << '\n';
}

// The option takes the place a line and column have in a story's problem, so both kinds print
// through the same Format.
Problem CommandLineProblem(std::string option, std::string message) {
    Problem p;
    p.file = "comicstage";
    p.location = std::move(option);
    p.message = std::move(message);
    return p;
}

std::string Quote(std::string_view s) {
    return "'" + std::string(s) + "'";
}

}  // namespace

std::shared_ptr<StoryReadAhead> ReadAhead(const std::filesystem::path& story, ImageCheck images) {
    return ReadStoryAhead(StoryFolder(story), images);
}

StoryLoad LoadAndSay(const std::filesystem::path& story, const TypeRegistry& registry,
                     std::ostream& err, bool notes, ImageCheck images,
                     std::shared_ptr<StoryReadAhead> ahead) {
    const std::filesystem::path folder = StoryFolder(story);
    std::error_code ec;
    // The error_code form makes a path that cannot be examined count as no folder instead of
    // throwing.
    if (!std::filesystem::is_directory(folder, ec)) {
        StoryLoad load;
        Problem p;
        p.file = story.string();
        p.message = "no story here: expected a folder holding story.json";
        load.problems.push_back(std::move(p));
        Print(err, load.problems);
        return load;
    }
    StoryLoad load = LoadStory(folder, registry, images, std::move(ahead));
    Print(err, load.problems, notes);
    return load;
}

// Overwrites just what was chosen and leaves the other settings as the engine has them, which may
// be the reader's kept ones. A volume of 1.5 becomes 1 for both music and sound. Reduced motion
// can be switched on here but not off.
void SettingsChoice::Apply(Engine& engine) const {
    ReaderSettings& s = engine.app().settings();
    if (textScale)
        s.textScale =
            std::clamp(*textScale, ReaderSettings::kMinTextScale, ReaderSettings::kMaxTextScale);
    if (volume) s.musicVolume = s.soundVolume = std::clamp(*volume, 0.0f, 1.0f);
    if (reducedMotion) s.reducedMotion = true;
    if (!language.empty()) s.language = language;
}

// Lets a story be named by its folder or by its story.json: "books/moon/story.json" gives
// "books/moon". A bare "story.json" has an empty parent, which becomes "."; a folder that happens
// to be called story.json is kept as it is.
std::filesystem::path StoryFolder(const std::filesystem::path& story) {
    std::error_code ec;
    if (story.filename() == "story.json" && std::filesystem::is_regular_file(story, ec))
        return story.parent_path().empty() ? std::filesystem::path(".") : story.parent_path();
    return story;
}

int CheckStory(const std::filesystem::path& story, std::ostream& out, std::ostream& err) {
    auto ahead = ReadAhead(story, ImageCheck::Pixels);
    const auto types = std::make_shared<TypeRegistry>();
    TypeRegistry& registry = *types;
    RegisterAllTypes(registry);
    const StoryLoad load =
        LoadAndSay(story, registry, err, true, ImageCheck::Pixels, std::move(ahead));
    // Both are handed over before the early return, so a failed check goes the same way as a good
    // one. This is why the registry sits in a shared_ptr here and not on the stack.
    LeaveToProcessEnd(load.story);
    LeaveToProcessEnd(types);
    if (load.HasErrors() || !load.story) return kExitBadInput;
    size_t warnings = 0;
    // A problem flagged both as a warning and as a note counts as a note.
    for (const Problem& p : load.problems) warnings += p.warning && !p.note ? 1 : 0;
    auto count = [](size_t n, const char* one, const char* many) {
        return std::to_string(n) + ' ' + (n == 1 ? one : many);
    };
    // What was checked, in one line.
    std::string title;
    // Name and version are the story's own text, so they pass through AppendTerminalSafe before
    // they reach the output line.
    AppendTerminalSafe(title, load.story->name + ' ' + load.story->version);
    out << "ok: " << title << ", " << count(load.story->sceneNames.size(), "scene", "scenes")
        << ", " << count(load.templates, "template", "templates") << ", "
        << count(load.files, "file", "files") << ", " << count(warnings, "warning", "warnings")
        << '\n';
    return kExitOk;
}

namespace {

// Opens the file buffer of `file` on `path`; false (said on `err`, as the option's problem)
// when it cannot.
bool OpenOutput(std::ostream& file, const std::filesystem::path& path, const char* option,
                std::ostream& err) {
    // The cast is unchecked: `file` must have been built on a FileOutputBuffer, as both streams in
    // PlayStory are.
    auto* buffer = static_cast<FileOutputBuffer*>(file.rdbuf());
    if (buffer->Open(path.string())) return true;
    err << CommandLineProblem(option, buffer->error()).Format() << '\n';
    return false;
}

// Closes an output file; false (said on `err`) when what was written did not all reach it.
bool CloseOutput(FileOutputBuffer& buffer, const char* option, std::ostream& err) {
    if (buffer.Close()) return true;
    err << CommandLineProblem(option, buffer.error()).Format() << '\n';
    return false;
}

// --watch: the story's files are watched, and a change replays the session so far on the
// story as it now is.
void WatchStory(const std::filesystem::path& folder, const TypeRegistry& registry,
                PlayOptions& options, std::unique_ptr<StoryFiles>& files) {
    files = std::make_unique<StoryFiles>(StoryFolder(folder));
    // The callback keeps a plain pointer; the caller's `files` owns the watcher and has to outlive
    // every use of `options`.
    StoryFiles* watched = files.get();
    options.storyChanged = [watched] { return watched->Changed(); };
    // The folder is copied into the callback, but `options` is held by reference, so scene and
    // seed are read at each reload and not fixed here.
    options.reload = [folder, &registry, &options](const std::string& session) {
        SessionReplay replay =
            ReplaySession(StoryFolder(folder), registry, session, options.scene, options.seed);
        StoryReload r;
        r.story = std::move(replay.story);
        r.engine = std::move(replay.engine);
        r.frames = replay.frames;
        for (const Problem& p : replay.problems) r.problems += p.Format() + "\n";
        return r;
    };
}

// The reader's progress, kept in `keeper` between sessions: the window starts where the
// reader left, records what the reader does, saves at the close, and relaunches on Continue.
void KeepProgress(const PlayRequest& request, const Story& story, const TypeRegistry& registry,
                  PlayOptions& options, ProgressKeeper& keeper) {
    // Loading comes first because the start callback below may resume from what was read.
    keeper.Load();
    keeper.SetSettingsChoice([&request](Engine& e) { request.settings.Apply(e); });
    options.start = [&story, &keeper, &options](Engine& e, const std::string& scene) {
        // The replay of the kept place is not traced again: the trace goes on after it.
        e.trace().SetStream(nullptr);
        // The result of Start is dropped on purpose: it tells whether the kept place was replayed,
        // which is false for an ordinary first start. Success is judged by whether a scene is
        // active afterwards.
        keeper.Start(e, scene, story.resumeAtLaunch, 0, 0, true,
                     [&] { e.trace().SetStream(options.trace); });
        return e.ActiveScene() != nullptr;
    };
    options.input = [&keeper](double time, const std::string& line) { keeper.Input(time, line); };
    options.afterFrame = [&keeper](Engine& e, double dt) { keeper.EndFrame(e, dt); };
    options.close = [&keeper](Engine& e) { keeper.Save(e); };
    // Time, frame count and clock start are read before the old engine is destroyed, and the new
    // one is made only after that. The new engine continues one sixtieth of a second on: an old
    // one at 10.0 s and frame 600 gives about 10.0167 s and frame 601.
    options.relaunch = [&story, &registry, &options, &keeper](std::unique_ptr<Engine> old) {
        keeper.Save(*old);
        const double at = old->time() + 1.0 / 60;
        const int64_t next = old->frameCount() + 1;
        const LocalDateTime clock = old->app().clockStart();
        old.reset();
        auto fresh = std::make_unique<Engine>(registry);
        fresh->SetFixedFrameClock(false);
        fresh->random().Seed(options.seed);
        fresh->app().SetClockStart(clock);
        story.Install(*fresh);
        keeper.Start(*fresh, story.firstScene, true, at, next, true, [] {});
        return fresh;
    };
}

}  // namespace

int PlayStory(const PlayRequest& request, std::ostream& out, std::ostream& err) {
    const std::filesystem::path folder = request.story.empty() ? BundledStory() : request.story;
    if (folder.empty()) {
        err << CommandLineProblem("play", "no bundled story found: name a STORY").Format() << '\n';
        return kExitBadInput;
    }
#ifdef __EMSCRIPTEN__
    static TypeRegistry registry;  // a web page's frames run on after this returns
#else
    TypeRegistry registry;
#endif
    RegisterAllTypes(registry);
    const StoryLoad load = LoadAndSay(folder, registry, err);
    // LoadAndSay has printed the reasons already, so the exit code is all that is left to give.
    // Returning here also means that no trace or record file has been opened for a story that does
    // not load.
    if (load.HasErrors() || !load.story) return kExitBadInput;
    // Both files are checked through their close, as every file the program writes.
    FileOutputBuffer traceBuffer, recordBuffer;
    std::ostream traceFile(&traceBuffer), recordFile(&recordBuffer);
    PlayOptions options;
    options.trace = &out;
    options.size = request.size;
    options.maxFrames = request.maxFrames;
    options.beforeFrame = request.beforeFrame;
    options.storyName = folder.string();
    if (!request.trace.empty()) {
        if (!OpenOutput(traceFile, request.trace, "--trace", err)) return kExitBadInput;
        options.trace = &traceFile;
    }
    if (!request.record.empty()) {
        if (!OpenOutput(recordFile, request.record, "--record", err)) return kExitBadInput;
        options.record = &recordFile;
    }
    std::unique_ptr<StoryFiles> files;
    if (request.watch) WatchStory(folder, registry, options, files);
    // The reader's progress, kept between sessions (not while recording or watching, whose
    // sessions replay from the first scene).
    std::unique_ptr<ProgressKeeper> keeper;
    const std::filesystem::path saveDir =
        request.saveDir.empty() ? ProgressKeeper::DefaultFolder() : request.saveDir;
    // DefaultFolder may come back empty; the window then plays without keeping progress.
    if (!saveDir.empty() && !request.watch && request.record.empty()) {
        keeper = std::make_unique<ProgressKeeper>(
            *load.story, ProgressKeeper::FileFor(saveDir, *load.story), err);
        KeepProgress(request, *load.story, registry, options, *keeper);
    }
    // Without a keeper nothing has set `start` yet. The settings go in before the scene loads, so
    // that its first frame already has them.
    if (!options.start)
        options.start = [&](Engine& e, const std::string& scene) {
            request.settings.Apply(e);
            return e.LoadSceneNow(scene);
        };
    int status = PlayInWindow(*load.story, registry, options, err) == 0 ? kExitOk : kExitInternal;
    traceFile.flush();
    recordFile.flush();
    // Both closes run whatever the other gave, so each failure gets its line, and either one turns
    // a successful session into a failed exit.
    if (!CloseOutput(traceBuffer, "--trace", err)) status = kExitInternal;
    if (!CloseOutput(recordBuffer, "--record", err)) status = kExitInternal;
    return status;
}

namespace {

// The story's scene named by --scene, and the language named by --lang: each one the story
// does not have is said, with what it has.
bool ChoicesFit(const RunOptions& options, const Story& story, std::ostream& err) {
    // The language is checked even when the scene has failed, so one run reports both mistakes.
    bool fit = true;
    const std::string& scene = options.scene;
    if (!scene.empty() && story.sceneNames.end() ==
                              std::find(story.sceneNames.begin(), story.sceneNames.end(), scene)) {
        std::string message = "the story has no scene " + Quote(scene);
        const std::string near = NearestName(scene, story.sceneNames);
        if (!near.empty()) message += " (did you mean " + Quote(near) + "?)";
        err << CommandLineProblem("--scene", message).Format() << '\n';
        fit = false;
    }
    const std::string& lang = options.settings.language;
    if (!lang.empty() &&
        std::find(story.languages.begin(), story.languages.end(), lang) == story.languages.end()) {
        // Joined for the message: a story with en and fr asked for de says "the story has no
        // language 'de' (it has en, fr)".
        std::string known;
        for (const std::string& l : story.languages) known += (known.empty() ? "" : ", ") + l;
        err << CommandLineProblem(
                   "--lang", "the story has no language " + Quote(lang) +
                                 (known.empty() ? " (it lists none)" : " (it has " + known + ")"))
                   .Format()
            << '\n';
        fit = false;
    }
    return fit;
}

// Where a run stops without --until: a second after the script's end, which with waits is
// known only once the script has played (infinity until then).
double RunEnd(const RunOptions& options, const InputScript& script) {
    // The first rule that fits wins: --until, then a recorded session, which ends with its frame
    // list, then the script, then the default length. A script without waits whose last command
    // ends at 4.5 s runs to 5.5 s.
    if (options.until) return *options.until;
    if (!script.frames.empty()) return std::numeric_limits<double>::infinity();
    if (!options.input.empty())
        return script.HasWaits() ? std::numeric_limits<double>::infinity() : script.EndTime() + 1;
    return kDefaultRunSeconds;
}

// `shot`'s pictures: each one is the last frame at or before its time.
class ShotWriter {
  public:
    ShotWriter(const RunOptions& options, std::ostream& err) : options_(options), err_(err) {}

    // Names the pictures from -o and --at; false (said on `err`) when they cannot be named.
    bool Plan() {
        if (options_.shot.empty()) return true;
        std::string error;
        std::vector<double> times = options_.shotTimes;
        // With no --at there is one picture, at --until if given and otherwise at time 0, which is
        // the first frame.
        if (times.empty()) times.push_back(options_.until.value_or(0));
        std::filesystem::path folder = std::filesystem::absolute(StoryFolder(options_.story));
        // "/a/moon/" and "/a/moon/." have an empty file name and ".", so the parent is taken to
        // get "moon" for naming the pictures.
        if (folder.filename().empty() || folder.filename() == ".") folder = folder.parent_path();
        if (!ShotFiles(times, options_.shot, folder.filename().string(), &shots_, &error)) {
            err_ << CommandLineProblem("-o", error).Format() << '\n';
            return false;
        }
        return true;
    }

    // Writes the engine's frame as every picture due before `beforeTime`.
    bool WriteBefore(Engine& engine, double beforeTime) {
        // `beforeTime` is the next frame's time, so a picture is written once no later frame can
        // still be at or before its moment. At 60 frames a second a picture for 0.04 s is taken
        // from the frame at 0.0333 s, because the next is at 0.05 s; one for 0.05 s waits for that
        // next frame. next_ moves forward only, which relies on shots_ being in time order.
        for (; next_ < shots_.size() && shots_[next_].time + kTimeTolerance < beforeTime; ++next_) {
            std::string error;
            if (!RenderFrameToPng(engine, shots_[next_].file.string(), &error, options_.pngLevel)) {
                err_ << CommandLineProblem("-o", error).Format() << '\n';
                return false;
            }
        }
        return true;
    }

  private:
    const RunOptions& options_;
    std::ostream& err_;
    std::vector<ShotFile> shots_;
    size_t next_ = 0;
};

// A headless run's engine, a fresh one at each relaunch (`restart`, Continue), with the
// reader's kept progress when --save-dir asks for it.
class HeadlessRun {
  public:
    // Builds the engine and reads the kept progress but loads no scene; Start does that. Options,
    // registry, story and script are held by reference and must outlive the run.
    HeadlessRun(const RunOptions& options, const TypeRegistry& registry, const Story& story,
                const InputScript& script, std::ostream* traceOut, std::ostream& err)
        : options_(options),
          registry_(registry),
          story_(story),
          script_(script),
          traceOut_(traceOut),
          scene_(options.scene.empty() ? story.firstScene : options.scene) {
        engine_ = MakeEngine();
        if (!options.saveDir.empty()) {
            keeper_ = std::make_unique<ProgressKeeper>(
                story, ProgressKeeper::FileFor(options.saveDir, story), err);
            keeper_->Load();
            keeper_->SetSettingsChoice([&options](Engine& e) { options.settings.Apply(e); });
        }
    }

    // The reference dies with the next Relaunch, so callers fetch it again after one.
    Engine& engine() { return *engine_; }
    // Null unless a save folder was given.
    ProgressKeeper* keeper() { return keeper_.get(); }

    // Starts an engine at the scene, or back at the kept place, the live frames going on at
    // frame `next` and time `at`.
    void Start(bool resume, double at, int64_t next) {
        Engine& e = *engine_;
        if (!keeper_) {
            // The trace is connected before the scene loads, so the load itself is traced. Without
            // a keeper there is no place to go back to, and `resume` has no effect.
            GoLive(e);
            options_.settings.Apply(e);
            e.StartClockAt(at, next, at);
            e.LoadSceneNow(scene_);
            e.SetScreen(options_.screen);
            return;
        }
        keeper_->Start(e, scene_, resume, at, next, true, [&] { GoLive(e); });
        e.SetScreen(options_.screen);
    }

    // As a closing app and a new launch would: saved, a fresh engine, the clock going on
    // from after `frame`; Continue goes back to the kept place at once.
    void Relaunch(ScriptPlayer& player, int64_t frame, double dt, bool continueWanted) {
        const std::vector<double>& frames = script_.frames;
        if (keeper_) keeper_->Save(*engine_);
        const int64_t next = frame + 1;
        // The new engine's first frame time, worked out while the old engine can still be asked.
        // With a fixed rate it is a plain product: after frame 59 at 60 a second, 60 / 60 = 1.0 s.
        // In a recorded session it is the old time plus the next listed delta, or plus `dt` when
        // the list has run out.
        const double at =
            !frames.empty()
                ? engine_->time() + (static_cast<size_t>(next) < frames.size() ? frames[next] : dt)
                : static_cast<double>(next) * dt;
        // The old engine ends first: the story's singletons go with it.
        player.Detach();
        engine_.reset();
        engine_ = MakeEngine();
        // Start comes before Rebind because it may replay kept frames, and with the player's hook
        // already installed those frames would act out script commands.
        Start(continueWanted || story_.resumeAtLaunch, at, next);
        player.Rebind(*engine_);
    }

  private:
    std::unique_ptr<Engine> MakeEngine() const {
        auto e = std::make_unique<Engine>(registry_);
        e->trace().SetAnimatorTracing(options_.traceAnimator);
        // A recorded session brings its own uneven delta times, so the fixed clock is for runs
        // without a frame list.
        e->SetFixedFrameClock(script_.frames.empty());
        // Each engine gets the same seed, so a relaunch does not depend on how many numbers the
        // old engine drew.
        e->random().Seed(options_.seed);
        // The command line's clock wins over the script's; with neither, the engine keeps its own
        // default.
        if (options_.clock)
            e->app().SetClockStart(*options_.clock);
        else if (script_.clock)
            e->app().SetClockStart(*script_.clock);
        story_.Install(*e);
        return e;
    }

    void GoLive(Engine& e) const { e.trace().SetStream(traceOut_, options_.format); }

    const RunOptions& options_;
    const TypeRegistry& registry_;
    const Story& story_;
    const InputScript& script_;
    std::ostream* traceOut_;
    std::string scene_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<ProgressKeeper> keeper_;
};

// Plays the frames of a run until its end, a quit or a failed wait; the exit code so far.
int PlayFrames(const RunOptions& options, const InputScript& script, HeadlessRun& run,
               ScriptPlayer& player, ShotWriter& shots, std::ostream* traceOut, std::ostream& err) {
    // A recorded session lists its frames' delta times: those frames are played, their
    // times added up as the window did.
    const std::vector<double>& frames = script.frames;
    const double dt = 1.0 / options.fps;
    double until = RunEnd(options, script);
    const bool untilByScript = !options.until && !options.input.empty();
    // False only for a script with waits and no --until, whose end has to be found while it plays.
    const bool untilKnown = !untilByScript || !script.HasWaits();
    for (int64_t frame = 0;; ++frame) {
        Engine& engine = run.engine();
        double frameDt = dt;
        // Multiplied and not added up, so rounding errors do not pile up over a long run.
        double frameTime = static_cast<double>(frame) * dt;
        if (!frames.empty()) {
            if (static_cast<size_t>(frame) >= frames.size()) break;
            frameDt = frames[static_cast<size_t>(frame)];
            frameTime = frame == 0 ? 0 : engine.time() + frameDt;
        }
        // The frame at the end time itself is played: with `until` at 5.5 s and 60 frames a
        // second, frame 330 runs and frame 331 does not.
        if (frameTime > until + kTimeTolerance) break;
        engine.Frame(frameDt);
        player.EndFrame();
        if (run.keeper()) run.keeper()->EndFrame(engine, frameDt);
        // Leaves before any relaunch or picture; RunStory writes the pictures still due from this
        // last frame.
        if (player.QuitRequested()) break;
        // Read out first, since Relaunch destroys the engine that `engine` refers to. From there
        // on the code asks `run` for the engine.
        const bool continueWanted = engine.app().progress().continueWanted;
        if (player.RestartRequested() || continueWanted)
            run.Relaunch(player, frame, dt, continueWanted);
        if (!player.Failure().empty()) {
            run.engine().SetFrameStartHook(nullptr);
            traceOut->flush();
            err << player.Failure() << '\n';
            return kExitInternal;
        }
        // Once the last command, release and drag are through, the open end becomes a fixed one: a
        // script that ended at 7.2 s stops the run at 8.2 s.
        if (!untilKnown && frames.empty() && player.Finished())
            until = std::min(until, player.EndMoment() + 1);
        const size_t next = static_cast<size_t>(frame) + 1;
        // After the last recorded frame there is no next one, and infinity makes every picture
        // still open take the current frame.
        const double nextTime = frames.empty()         ? static_cast<double>(next) * dt
                                : next < frames.size() ? run.engine().time() + frames[next]
                                                       : std::numeric_limits<double>::infinity();
        if (!shots.WriteBefore(run.engine(), nextTime)) return kExitBadInput;
    }
    return kExitOk;
}

// Why the trace could not be written in full (empty when it was): closes the --trace file,
// or reads the state of standard output.
std::string TraceError(std::ostream* traceOut, std::ostream& traceFile,
                       FileOutputBuffer& traceBuffer, std::ostream& out) {
    // Flushing pushes out what is still buffered, so a late write error shows in the state read
    // below.
    traceOut->flush();
    if (traceOut == &traceFile) return traceBuffer.Close() ? "" : traceBuffer.error();
    // If the output stream sits on a FileOutputBuffer, its own message says more than the stream's
    // state, which is the fallback.
    if (auto* buffer = dynamic_cast<FileOutputBuffer*>(out.rdbuf())) return buffer->error();
    return out ? "" : "cannot write the trace";
}

}  // namespace

int RunStory(const RunOptions& options, std::ostream& out, std::ostream& err) {
    // Pictures a script asks for are known once it is read; the ahead reads then check
    // only what a run without pictures needs.
    auto ahead =
        ReadAhead(options.story, options.shot.empty() ? ImageCheck::Chunks : ImageCheck::Pixels);
    TypeRegistry registry;
    RegisterAllTypes(registry);

    // Everything outside is checked before the first frame; every problem is reported, the
    // story's first. Images are inflated only where a picture will be taken.
    ScriptParse script;
    if (!options.input.empty()) script = ReadInputScript(options.input, &registry);
    const bool pictures =
        !options.shot.empty() ||
        std::any_of(script.script.commands.begin(), script.script.commands.end(),
                    [](const ScriptCommand& c) { return c.kind == CommandKind::Screenshot; });
    // The pictures are now known from the script too, so this load may ask for a stricter check
    // than the reads ahead did: a script with a screenshot command but no -o started with Chunks
    // and loads with Pixels.
    const StoryLoad load =
        LoadAndSay(options.story, registry, err, false,
                   pictures ? ImageCheck::Pixels : ImageCheck::Chunks, std::move(ahead));
    Print(err, script.problems);
    bool bad = load.HasErrors() || !load.story || script.HasErrors();
    // Also run when the load or the script has errors, as long as there is a story to compare
    // with, so the user sees all problems in one go.
    if (load.story && !ChoicesFit(options, *load.story, err)) bad = true;
    if (bad) return kExitBadInput;

    FileOutputBuffer traceBuffer;
    std::ostream traceFile(&traceBuffer);
    std::ostream* traceOut = &out;
    // Opened after every input check has passed, so a bad story or script does not touch the trace
    // file.
    if (!options.trace.empty()) {
        if (!traceBuffer.Open(options.trace.string())) {
            err << CommandLineProblem("--trace", traceBuffer.error()).Format() << '\n';
            return kExitBadInput;
        }
        traceOut = &traceFile;
    }

    HeadlessRun run(options, registry, *load.story, script.script, traceOut, err);
    // Naming a scene on the command line overrides the story's wish to resume at launch.
    run.Start(load.story->resumeAtLaunch && options.scene.empty(), 0, 0);
    // Made after Start, so that frames replayed there do not run script commands. Being declared
    // after `run`, the player is also destroyed before it, while the engine its destructor may
    // touch is still alive.
    ScriptPlayer player(run.engine(), script.script, options.fps);
    if (ProgressKeeper* keeper = run.keeper())
        player.SetRecorder(
            [keeper](double time, const std::string& line) { keeper->Input(time, line); });
    player.Attach();

    ShotWriter shots(options, err);
    if (!shots.Plan()) return kExitBadInput;
    const int played = PlayFrames(options, script.script, run, player, shots, traceOut, err);
    // A failed wait or picture ends the run here, before the progress is saved.
    if (played != kExitOk) return played;
    // The hook points at `player`, which goes away before the engine does.
    run.engine().SetFrameStartHook(nullptr);
    if (run.keeper()) run.keeper()->Save(run.engine());
    if (!shots.WriteBefore(run.engine(), std::numeric_limits<double>::infinity()))
        return kExitBadInput;
    int status = kExitOk;
    // A screenshot the script asked for that could not be written: the run went on, with
    // an error line in the trace at its frame, and ends as a failed output.
    for (const std::string& failure : player.ScreenshotFailures()) {
        err << CommandLineProblem("screenshot", failure).Format() << '\n';
        status = kExitBadInput;
    }
    // A trace that was not written in full outranks a failed screenshot: this returns
    // kExitInternal even when `status` already holds another code.
    const std::string traceError = TraceError(traceOut, traceFile, traceBuffer, out);
    if (!traceError.empty()) {
        err << CommandLineProblem(options.trace.empty() ? "trace" : "--trace", traceError).Format()
            << '\n';
        return kExitInternal;
    }
    return status;
}

// ---------------------------------------------------------------- ScriptPlayer

ScriptPlayer::ScriptPlayer(Engine& engine, const InputScript& script, double fps)
    : engine_(&engine), script_(script), fps_(fps) {
    // Room for every touch the script can have going at once, so frames never allocate.
    releases_.reserve(script.commands.size());
    drags_.reserve(script.commands.size());
    screenshots_.reserve(script.commands.size());
}

// Takes back the trace observer but not the frame-start hook; whoever attached the player clears
// that hook before the player goes.
ScriptPlayer::~ScriptPlayer() {
    if (observing_) engine_->trace().SetObserver(nullptr);
}

// Must run while the old engine still exists. Clearing observing_ keeps the destructor from
// reaching for an engine that is gone if no Rebind follows.
void ScriptPlayer::Detach() {
    if (observing_) engine_->trace().SetObserver(nullptr);
    engine_->SetFrameStartHook(nullptr);
    observing_ = false;
}

// The position in the script, the anchor and a wait under way carry over, so the script goes on
// where it was. restart_ is cleared because PlayFrames would otherwise relaunch after every frame.
void ScriptPlayer::Rebind(Engine& engine) {
    engine_ = &engine;
    restart_ = false;
    // Touches under way ended with the old engine.
    releases_.clear();
    drags_.clear();
    Attach();
}

void ScriptPlayer::Record(const std::string& line) {
    if (recorder_) recorder_(engine_->time(), line);
}

void ScriptPlayer::Attach() {
    // The hook captures `this`, so the player must stay at its address and alive while attached.
    engine_->SetFrameStartHook([this] { BeginFrame(); });
    bool tracesWanted = false;
    for (const ScriptCommand& c : script_.commands)
        tracesWanted =
            tracesWanted || (c.timing == Timing::Wait && c.wait.kind == WaitCondition::Kind::Trace);
    if (!tracesWanted) return;
    // The observer is called with the engine's trace lines, so it is installed only when some
    // command waits for one.
    observing_ = true;
    engine_->trace().SetObserver([this](const TraceLine& line) {
        // Lines count only while a wait is under way, and the first match is kept, so traceSeenAt_
        // is the earliest fitting moment.
        if (!waiting_ || traceSeen_ || next_ >= script_.commands.size()) return;
        const WaitCondition& w = script_.commands[next_].wait;
        if (w.kind == WaitCondition::Kind::Trace && line.kind == w.traceKind &&
            std::regex_search(line.text, *w.regex)) {
            traceSeen_ = true;
            traceSeenAt_ = line.time;
        }
    });
}

bool ScriptPlayer::Finished() const {
    // A tap's release comes a frame after its press, so an exhausted command list alone does not
    // mean that the fingers are up.
    return next_ >= script_.commands.size() && releases_.empty() && drags_.empty();
}

bool ScriptPlayer::Holds(const WaitCondition& w, double* moment) const {
    *moment = std::max(anchor_, previousFrame_);
    // Conditions are tested at the start of a frame and see what the previous frame left behind,
    // hence that frame's time as the default moment, though not earlier than the anchor. A trace
    // line carries its own, exact time.
    switch (w.kind) {
        case WaitCondition::Kind::Trace:
            *moment = std::max(anchor_, traceSeenAt_);
            return traceSeen_;
        case WaitCondition::Kind::Exists:
        case WaitCondition::Kind::Gone:
            return (engine_->FindByPath(w.path) != nullptr) ==
                   (w.kind == WaitCondition::Kind::Exists);
        case WaitCondition::Kind::Active:
        case WaitCondition::Kind::Inactive: {
            const GameObject* o = engine_->FindByPath(w.path);
            // A missing object counts as inactive, so a wait for Inactive also holds when nothing
            // is at the path.
            const bool active = o && o->ActiveInHierarchy();
            return active == (w.kind == WaitCondition::Kind::Active);
        }
    }
    return false;
}

void ScriptPlayer::BeginFrame() {
    const int64_t frame = engine_->frameCount();
    Input& input = engine_->input();
    // Releases that are due come before drags and new commands, so a finger lifted in this frame
    // can be pressed again in it. The last entry fills the gap and the index stays put, so that
    // entry is examined too.
    for (size_t i = 0; i < releases_.size();) {
        if (releases_[i].frame > frame) {
            ++i;
            continue;
        }
        input.Release(releases_[i].finger);
        Record("release " + std::to_string(releases_[i].finger));
        releases_[i] = releases_.back();
        releases_.pop_back();
    }
    for (size_t i = 0; i < drags_.size();) {
        const ActiveDrag& d = drags_[i];
        // A drag of 30 steps moves on the 30 frames after its press, reaching `to` exactly at step
        // 30 (t = 1), and lets go on the 31st.
        const int64_t step = frame - d.pressFrame;
        if (step >= 1 && step <= d.steps) {
            const float t = static_cast<float>(step) / static_cast<float>(d.steps);
            input.Move(0, d.from + (d.to - d.from) * t);
            // Tested here although Record tests it too, to spare building the text on each frame
            // when nobody records.
            if (recorder_)
                Record("move " + ScriptPoint(d.from + (d.to - d.from) * t));  // a move a frame
        } else if (step > d.steps) {
            input.Release(0);
            Record("release");
            drags_[i] = drags_.back();
            drags_.pop_back();
            continue;
        }
        ++i;
    }
    const double now = engine_->time();
    // Acts out every command that is due, strictly in order. The loop stops at the first one that
    // is not, so a wait also holds back later commands whose own time has passed.
    while (failure_.empty() && next_ < script_.commands.size()) {
        const ScriptCommand& c = script_.commands[next_];
        if (c.timing == Timing::Wait) {
            if (!waiting_) {
                waiting_ = true;
                // The timeout counts from the anchor, the moment of the step before, and not from
                // this frame's time.
                waitStart_ = anchor_;
                // A match found for an earlier wait must not satisfy this one. A trace wait
                // therefore cannot hold on the frame it begins.
                traceSeen_ = false;
            }
            double moment = 0;
            if (!Holds(c.wait, &moment)) {
                // Reached only if the condition does not hold, so one that comes true on the very
                // last frame still passes. With an anchor of 2.0 s and a timeout of 5 s, the wait
                // fails on the first frame at 7.0 s or later.
                if (now + kTimeTolerance >= waitStart_ + c.wait.timeout) {
                    const std::string what = "wait timed out after " +
                                             FormatNumber(c.wait.timeout) + " s for " +
                                             Quote(c.wait.Describe());
                    engine_->LogError("input script line " + std::to_string(c.line) + ": " + what);
                    Problem p;
                    p.file = script_.file.empty() ? "input script" : script_.file;
                    p.location = std::to_string(c.line) + ":1";
                    p.message = what;
                    // A set failure_ keeps this loop from running further commands, and PlayFrames
                    // ends the run on it.
                    failure_ = p.Format();
                }
                break;
            }
            waiting_ = false;
            // Commands timed relative to this wait count from the moment it came true: a trace
            // line at 3.21 s and a command 0.5 s after it give 3.71 s.
            anchor_ = std::max(anchor_, moment);
            end_ = std::max(end_, anchor_);
            ++next_;
            continue;
        }
        const double due = c.timing == Timing::At ? c.time : anchor_ + c.time;
        if (due > now + kTimeTolerance) break;
        // An `at` command held up by a wait does not turn the anchor back: with the anchor at 6.0
        // s, one for 4.0 s runs at once and the anchor stays at 6.0 s.
        anchor_ = std::max(anchor_, due);
        // A drag counts until its finger has arrived, so the run's extra second starts after it.
        end_ = std::max(end_, anchor_ + (c.kind == CommandKind::Drag ? c.seconds : 0.0));
        Run(script_.commands[next_]);
        // Moves on only after Run, which stores next_ as the index of a screenshot command.
        ++next_;
    }
    previousFrame_ = now;
}

void ScriptPlayer::EndFrame() {
    // Pictures asked for at the frame's start are drawn here, after the frame has run, so they
    // show its result.
    for (size_t index : screenshots_) {
        const ScriptCommand* c = &script_.commands[index];
        std::string error;
        if (!RenderFrameToPng(*engine_, c->text, &error)) {
            engine_->LogError("screenshot: " + error);
            // The list is capped, while the trace gets a line for each failure.
            if (screenshotFailures_.size() < kMaxReportedFailures)
                screenshotFailures_.push_back(std::move(error));
        }
    }
    screenshots_.clear();
}

void ScriptPlayer::Tap(Vec2 position) {
    engine_->input().Press(0, position);
    Record("press " + ScriptPoint(position));
    // Held for one whole frame, so the engine sees the finger down before BeginFrame lifts it.
    releases_.push_back({engine_->frameCount() + 1, 0});
}

void ScriptPlayer::Run(const ScriptCommand& c) {
    switch (c.kind) {
        case CommandKind::Tap:
        case CommandKind::Press:
        case CommandKind::Move:
        case CommandKind::Release:
        case CommandKind::Drag:
        case CommandKind::Key:
        case CommandKind::Tilt:
            RunTouch(c);
            break;
        case CommandKind::Click:
        case CommandKind::Type:
        case CommandKind::Select:
            RunOnObject(c);
            break;
        case CommandKind::Call:
            Call(c);
            break;
        case CommandKind::Inspect:
            engine_->Emit("inspect", InspectText(c.path, engine_->FindByPath(c.path)));
            break;
        case CommandKind::Screenshot:
            screenshots_.push_back(next_);
            break;
        case CommandKind::Quit:
            // Just a flag: the frame is played to its end, and other commands due in it still run.
            quit_ = true;
            break;
        case CommandKind::Restart:
            restart_ = true;
            break;
        case CommandKind::Wait:
            // Waits are settled in BeginFrame and have nothing to do here.
            break;
    }
}

void ScriptPlayer::RunTouch(const ScriptCommand& c) {
    Input& input = engine_->input();
    switch (c.kind) {
        case CommandKind::Tap:
            Tap(c.from);
            break;
        case CommandKind::Press:
            input.Press(c.finger, c.from);
            Record("press " + ScriptPoint(c.from) + " " + std::to_string(c.finger));
            break;
        case CommandKind::Move:
            input.Move(c.finger, c.from);
            Record("move " + ScriptPoint(c.from) + " " + std::to_string(c.finger));
            break;
        case CommandKind::Release:
            input.Release(c.finger);
            Record("release " + std::to_string(c.finger));
            break;
        case CommandKind::Drag: {
            // One move a frame; a drag longer than any run is cut at a billion frames.
            const double frames = std::min(std::round(c.seconds * fps_), 1e9);
            // At least one step, so a drag of 0 s still presses, moves on the next frame and
            // releases on the one after.
            const int steps = std::max(1, static_cast<int>(frames));
            input.Press(0, c.from);
            Record("press " + ScriptPoint(c.from));
            drags_.push_back({engine_->frameCount(), steps, c.from, c.to});
            break;
        }
        case CommandKind::Key:
            input.PressBack();
            Record("key back");
            break;
        case CommandKind::Tilt:
            input.SetAcceleration({c.from.x, c.from.y, 0});
            Record("tilt " + ScriptPoint(c.from));
            break;
        default:
            break;
    }
}

void ScriptPlayer::RunOnObject(const ScriptCommand& c) {
    GameObject* o = engine_->FindByPath(c.path);
    if (c.kind == CommandKind::Click) {
        // The engine is given a position and not the object, the same way a finger would act. Tap
        // also does the recording, as a press and a release.
        if (o)
            Tap(o->WorldRect().center);
        else
            engine_->LogError("click: no object at " + Quote(c.path));
    } else if (c.kind == CommandKind::Type) {
        InputField* field = o ? o->GetComponent<InputField>() : nullptr;
        if (!field) {
            engine_->LogError(o ? "type: no InputField on " + Quote(c.path)
                                : "type: no object at " + Quote(c.path));
            return;
        }
        // Recorded once the field is found, so a command that failed leaves nothing to replay.
        Record("type " + c.path + " " + QuotedScriptWord(c.text));
        engine_->Guard(field, "", "SetText", [&] { field->SetText(c.text); });
    } else if (c.kind == CommandKind::Select) {
        Dropdown* dropdown = o ? o->GetComponent<Dropdown>() : nullptr;
        if (!dropdown) {
            engine_->LogError(o ? "select: no Dropdown on " + Quote(c.path)
                                : "select: no object at " + Quote(c.path));
            return;
        }
        Record("select " + c.path + " " + std::to_string(c.index));
        engine_->Guard(dropdown, "", "SetValue", [&] { dropdown->SetValue(c.index); });
    }
}

// Resolves the object, the overload, the target and the argument in turn. Each step that fails
// logs an error line and returns before anything is called, and the run goes on.
void ScriptPlayer::Call(const ScriptCommand& c) {
    const TypeRegistry& registry = engine_->registry();
    GameObject* o = engine_->FindByPath(c.path);
    if (!o) {
        engine_->LogError("call: no object at " + Quote(c.path));
        return;
    }
    const TypeInfo* type = registry.Find(c.typeName);
    const OperationInfo* op = type ? ChooseOverload(*type, c.operation, c.argument) : nullptr;
    if (!type || !op || !type->self) {
        engine_->LogError("call: " + c.typeName + " has no operation " + Quote(c.operation) +
                          " taking that argument");
        return;
    }
    // The object itself (an object type such as GameObject), else its first component of
    // that type.
    Object* target = type->self(o) ? static_cast<Object*>(o) : nullptr;
    // Components waiting to be destroyed are passed over, so the call lands on one that stays.
    for (size_t i = 0; !target && i < o->ComponentCount(); ++i) {
        Component* comp = o->ComponentAt(i);
        if (!comp->IsPendingDestroy() && type->self(comp)) target = comp;
    }
    if (!target) {
        engine_->LogError("call: no " + c.typeName + " on " + Quote(c.path));
        return;
    }

    using Form = CallArgument::Form;
    const CallArgument& a = c.argument;
    Value value;
    // The chosen overload decides which parsed form of the argument is used; for an operation
    // without one, `value` stays as constructed.
    switch (op->arg) {
        case ArgKind::None:
            break;
        case ArgKind::Bool:
            value = a.boolValue;
            break;
        case ArgKind::Int:
            value = a.intValue;
            break;
        case ArgKind::Float:
            value = a.floatValue;
            break;
        case ArgKind::String:
            value = a.text;
            break;
        case ArgKind::Object:
        case ArgKind::Component: {
            // Only a plain word can name an object; an argument in another form ends in the error
            // below.
            GameObject* argObject = a.form == Form::Word ? engine_->FindByPath(a.text) : nullptr;
            if (!argObject) {
                engine_->LogError("call: no object at " + Quote(a.text) + " for the argument of " +
                                  c.typeName + "." + c.operation);
                return;
            }
            if (op->arg == ArgKind::Object) {
                value = Ref<GameObject>(argObject);
                break;
            }
            Component* match = nullptr;
            for (size_t i = 0; !match && i < argObject->ComponentCount(); ++i) {
                Component* comp = argObject->ComponentAt(i);
                // An operation without an argAccepts test takes the first component that is not
                // being destroyed.
                if (!comp->IsPendingDestroy() && (!op->argAccepts || op->argAccepts(comp)))
                    match = comp;
            }
            if (!match) {
                engine_->LogError("call: no component on " + Quote(a.text) +
                                  " fits the argument of " + c.typeName + "." + c.operation);
                return;
            }
            value = Ref<Object>(match);
            break;
        }
        case ArgKind::Asset:
            engine_->LogError("call: " + c.typeName + "." + c.operation +
                              " takes a data asset, which a script cannot name");
            return;
    }
    engine_->Guard(target, "the call", op->name, [&] { type->Call(*target, *op, value); });
}

}  // namespace App
