#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Value.h"
#include "platform/services/Progress.h"

namespace Platform {
class Engine;
class Story;
}  // namespace Platform

namespace App {

// Keeps a reader's progress in one story in a file of its own: the scenes reached, the
// chapters and pages finished, the answers, the data assets' variables, and the place to
// resume: the scene, what the reader did since it began (frame times and inputs, as an input
// script), and a fingerprint of the story's files. Going back there replays those inputs
// into a fresh engine from the scene's start; when the story's files changed since, the
// replay would land somewhere else, so the scene starts afresh instead.
class ProgressKeeper {
  public:
    // `file`: the progress file (see FileFor); empty: the progress lives in memory only, for
    // the one run (the explorer's). Problems go to `err`, one line each. `fingerprint`: the story's
    // FingerprintOf, when known already; empty: worked out here.
    ProgressKeeper(const Platform::Story& story, std::filesystem::path file, std::ostream& err,
                   std::string fingerprint = {});

    // What tells one state of the story's files from another: a hash of every file's path
    // and bytes.
    static std::string FingerprintOf(const Platform::Story& story);

    // $XDG_DATA_HOME/comicstage, else ~/.local/share/comicstage; empty when neither is known.
    static std::filesystem::path DefaultFolder();
    // The story's file in a folder: NAME-VERSION.json, unsafe characters made '_'.
    static std::filesystem::path FileFor(const std::filesystem::path& folder,
                                         const Platform::Story& story);

    // Reads the file; a damaged or foreign one is renamed aside (FILE.damaged) with one
    // error line, and the reader starts fresh. A missing file is a first start.
    void Load();
    bool HasPlace() const { return !kept_.scene.empty(); }

    // Starts an engine the story has been installed into, before its first frame: the kept
    // variables and progress go in, then either the kept place is replayed (resume, and a
    // place is kept) or `scene` loads. The live frames go on at frame `frame`, time `time`;
    // `replayEndsThere` puts the replayed frames before that moment (a relaunch within one
    // run), else after it. Returns whether the kept place was replayed.
    // `goLive` is called once the replay is over (it connects the trace).
    bool Start(Platform::Engine& engine, const std::string& scene, bool resume, double time,
               int64_t frame, bool replayEndsThere, const std::function<void()>& goLive);
    // The settings chosen for this session (the command line's), put over the kept ones at
    // every start before anything loads, so that they hold for a resumed scene too.
    void SetSettingsChoice(std::function<void(Platform::Engine&)> choose) {
        choose_ = std::move(choose);
    }

    // What the reader did, at the engine time it acted (an input script line).
    void Input(double time, const std::string& line);
    // After each frame: a new scene begins a new place; saves at checkpoints (a new scene, a
    // chapter or page finished, every few seconds of play).
    void EndFrame(Platform::Engine& engine, double dt);
    // Saves now (a closing app). False, with a line on err, when the file cannot be written.
    bool Save(Platform::Engine& engine);

  private:
    void BeginScene(Platform::Engine& engine, const std::string& scene);
    void BeginSceneState(Platform::Engine& engine, bool keepSession);
    void SetAside(const std::string& why);

    const Platform::Story& story_;
    std::filesystem::path file_;
    std::ostream& err_;
    std::string fingerprint_;  // of the story's files now
    std::function<void(Platform::Engine&)> choose_;

    // A place to resume: a scene and the session since it began.
    struct Place {
        std::string scene;  // empty: none
        std::string fingerprint;
        std::map<std::string, Platform::Value> variables;  // by asset file, at the scene's start
        std::array<uint32_t, 4> random{};
        double fixedPhase = 0;  // the next fixed step's time less the first frame's time
        bool fixedClock = true;
        // Shown at the end of a frame (a scene change), a frame before its own first one; else
        // shown before it (a launch, a resume).
        bool shownAtFrameEnd = false;
        std::vector<double> frames;                          // delta times since the start
        std::vector<std::pair<double, std::string>> inputs;  // times after the first frame's
    };

    Platform::ReaderProgress progress_;  // as read; the engine's copy is the live one
    Platform::ReaderSettings settings_;  // likewise
    Place kept_;                         // the place a resume goes back to
    Place current_;                      // the scene playing now
    // Launch and menu scenes are no place to resume: until a Progress component (a menu) has
    // shown in a launch, and in the scenes that hold one, the kept place stays.
    bool saveFailing_ = false;  // the last save failed (and said so)
    bool launching_ = true;
    bool menuInScene_ = false;
    bool originKnown_ = false;
    double origin_ = 0;        // the time of the current session's first frame
    double fixedAtStart_ = 0;  // the next fixed step's time when the scene began
    double lastSave_ = 0;
    bool started_ = false;
    bool sceneSaveDue_ = false;
};

}  // namespace App
