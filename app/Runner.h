#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/InputScript.h"
#include "platform/core/Math.h"
#include "platform/core/Trace.h"
#include "platform/services/LocalDateTime.h"
#include "platform/story/StoryLoader.h"

namespace Platform {
class Engine;
}

namespace App {

// The program's exit codes.
enum ExitCode { kExitOk = 0, kExitInternal = 1, kExitBadInput = 2 };

// Reader settings given on the command line; they win over the kept ones (and are kept).
struct SettingsChoice {
    std::optional<float> textScale;  // --text-scale
    std::optional<float> volume;     // --volume: music and sound alike
    bool reducedMotion = false;      // --reduced-motion
    std::string language;            // --lang
    void Apply(Platform::Engine& engine) const;
};

struct RunOptions {
    std::filesystem::path story;  // the story folder (or its story.json)
    std::filesystem::path input;  // the input script; empty: none
    std::optional<double> until;  // none: a second after the script's end, or 600 s
    int fps = 60;
    uint64_t seed = 0;
    std::optional<Platform::LocalDateTime> clock;  // none: the real local time
    std::filesystem::path trace;                   // empty: standard output
    Platform::TraceFormat format = Platform::TraceFormat::Text;
    std::string scene;  // empty: the story's first scene
    bool traceAnimator = false;
    std::filesystem::path shot;     // `shot`: -o, the PNG file, {t} pattern or folder
    std::vector<double> shotTimes;  // `shot`: the --at times (empty: the last frame)
    Platform::Vec2 screen;          // the screen's size in pixels; 0: the canvas's
    int pngLevel = 1;               // zlib level of the pictures (`shot --png-level`)
    std::filesystem::path saveDir;  // --save-dir: keep the reader's progress there; empty: none
    SettingsChoice settings;
};

// `comicstage check`: loads the whole story and prints every problem on `err`.
int CheckStory(const std::filesystem::path& story, std::ostream& out, std::ostream& err);
struct PlayRequest {
    std::filesystem::path story;    // empty: the bundled one
    std::filesystem::path record;   // --record: the session as an input script
    std::filesystem::path trace;    // --trace: the trace to this file instead of `out`
    bool watch = false;             // --watch: reload on a change of the story's files
    std::filesystem::path saveDir;  // --save-dir: where progress is kept (default: the data folder)
    SettingsChoice settings;
    Platform::Vec2 size;  // --size: the window's size in pixels; 0: fitted to the display
    // Tests: the window closes after this many frames (0: when the reader closes it), and
    // `beforeFrame` runs before each frame (to push synthetic events).
    int maxFrames = 0;
    std::function<void(class Window&, Platform::Engine&, int frame)> beforeFrame;
};

// `comicstage play`: checks the story, then plays it in a window, the trace going to `out`.
int PlayStory(const PlayRequest& request, std::ostream& out, std::ostream& err);
// `comicstage run`: checks the story and the input script, then plays the story headless,
// the trace going to `out` (or the --trace file).
int RunStory(const RunOptions& options, std::ostream& out, std::ostream& err);

// Acts out an input script on an engine: at the start of each frame (Engine's frame-start
// hook) it continues the touches begun earlier (the lift of a tap, the moves of a drag) and
// then runs the commands that have fallen due, before the frame reads its input. A `wait`
// line holds the lines after it until its condition holds, checked at each frame's start
// (the state the previous frame left) and, for trace lines, as they are written.
// The script may grow while it plays (a live session appends what the reader does).
class ScriptPlayer {
  public:
    ScriptPlayer(Platform::Engine& engine, const InputScript& script, double fps);
    ~ScriptPlayer();
    // Installs BeginFrame as the engine's frame-start hook (and watches the trace when the
    // script waits for trace lines).
    void Attach();
    void BeginFrame();
    bool QuitRequested() const { return quit_; }
    // A `restart` line ran in the last frame.
    bool RestartRequested() const { return restart_; }
    // Leaves the engine (before it ends), then goes on in another one (a relaunch): touches
    // under way are dropped.
    void Detach();
    void Rebind(Platform::Engine& engine);
    // Gets every input the script gives the engine as a low-level script line (press, move,
    // release, key, tilt, type, select) with the engine time it acted at.
    void SetRecorder(std::function<void(double time, const std::string& line)> recorder) {
        recorder_ = std::move(recorder);
    }
    // Called after each frame: writes the screenshots asked for in it, as the frame ended.
    void EndFrame();
    // Why each screenshot that could not be written failed (the first few), in order.
    const std::vector<std::string>& ScreenshotFailures() const { return screenshotFailures_; }
    // True once every command has run and every touch it began has ended.
    bool Finished() const;
    // When the effects of the lines run so far end (a drag's end counts).
    double EndMoment() const { return end_; }
    // A wait that timed out: its error (FILE: LINE:1: ...), else empty. The script stops there.
    const std::string& Failure() const { return failure_; }

  private:
    struct PendingRelease {
        int64_t frame;
        int finger;
    };
    struct ActiveDrag {
        int64_t pressFrame;
        int steps;
        Platform::Vec2 from, to;
    };

    void Run(const ScriptCommand& command);
    // The lines that touch the screen or the device (tap, press, move, release, drag, key,
    // tilt), and those that act on an object by path (click, type, select).
    void RunTouch(const ScriptCommand& command);
    void RunOnObject(const ScriptCommand& command);
    void Record(const std::string& line);
    // Whether the wait's condition holds; sets *moment to when it came to hold.
    bool Holds(const WaitCondition& wait, double* moment) const;
    void Tap(Platform::Vec2 position);
    void Call(const ScriptCommand& command);

    Platform::Engine* engine_;
    const InputScript& script_;
    std::function<void(double, const std::string&)> recorder_;
    bool restart_ = false;
    double fps_;
    size_t next_ = 0;
    std::vector<PendingRelease> releases_;
    std::vector<ActiveDrag> drags_;
    std::vector<size_t> screenshots_;  // indexes of screenshot lines due this frame
    static constexpr size_t kMaxReportedFailures = 20;
    std::vector<std::string> screenshotFailures_;
    bool quit_ = false;
    double anchor_ = 0;         // the moment of the previous line
    double end_ = 0;            // see EndMoment
    double previousFrame_ = 0;  // the time of the frame before this one
    bool waiting_ = false;      // the current line is a wait that has begun
    double waitStart_ = 0;
    bool traceSeen_ = false;  // a trace line the current wait looks for has been written
    double traceSeenAt_ = 0;
    bool observing_ = false;
    std::string failure_;
};

// Where a story path points: a folder, or the folder of a story.json given directly.
std::filesystem::path StoryFolder(const std::filesystem::path& story);

// Loads the story a path points at and writes its problems to `err` (the notes meant for the
// author only with `notes`); a path that is no story folder gives one problem saying so.
// Commands that never decode a pixel load with `Chunks`. `ahead`: the story's files as
// ReadAhead started reading them.
Platform::StoryLoad LoadAndSay(const std::filesystem::path& story,
                               const Platform::TypeRegistry& registry, std::ostream& err,
                               bool notes = false,
                               Platform::ImageCheck images = Platform::ImageCheck::Pixels,
                               std::shared_ptr<Platform::StoryReadAhead> ahead = nullptr);
// Starts reading the story's files on worker threads, for a command to do so before it
// registers the types it loads them with (`images`: as it will load them).
std::shared_ptr<Platform::StoryReadAhead> ReadAhead(const std::filesystem::path& story,
                                                    Platform::ImageCheck images);

}  // namespace App
