#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

#include "platform/core/Math.h"

namespace Platform {
class Engine;
class Story;
class TypeRegistry;
}  // namespace Platform

namespace App {

// A story loaded afresh for --watch, the session so far replayed into its engine.
struct StoryReload {
    std::shared_ptr<const Platform::Story> story;  // what the engine plays
    std::unique_ptr<Platform::Engine> engine;      // null when the story does not load
    std::string problems;                          // one a line, as printed
    size_t frames = 0;                             // frames replayed
};

struct PlayOptions {
    std::string scene;              // empty: the story's first scene
    int maxFrames = 0;              // 0: until the reader closes the window
    std::ostream* trace = nullptr;  // where the trace goes (text); null: nowhere
    bool sound = true;              // false: silent, as headless runs
    uint64_t seed = 0;
    Platform::Vec2 size;  // the window's size in pixels; 0: fitted to the display
    // Where the session goes as an input script (the clock, every frame's delta time and what
    // the reader did, at the frames it acted in): `run --input` replays it to the same trace.
    std::ostream* record = nullptr;
    std::string storyName;  // named in the recorded script's first line
    // --watch: asked a few times a second whether the story's files changed; then `reload`
    // gets the session so far (as `record` writes it) and gives the engine to go on with,
    // standing where the session stood. A story that does not load leaves the last good one
    // playing, its problems drawn over it and printed, until the next change.
    std::function<bool()> storyChanged;
    std::function<StoryReload(const std::string& session)> reload;
    // Called before each frame (tests push synthetic events here).
    std::function<void(class Window&, Platform::Engine&, int frame)> beforeFrame;
};

// `comicstage play`: the story in a window, in real time (a frame's delta time capped at
// 0.25 s and kept to whole microseconds, so a recording writes it exactly), the local clock
// starting at this whole second; the reader's input reaches the engine at the start of each
// frame, where an input script's commands act. With sound when an audio device opens (else silent,
// with a note on err). The story must have been loaded with this registry. Returns 0 when the
// window was closed, 1 when no window could be opened or the scene could not be loaded (said on
// err).
int PlayInWindow(const Platform::Story& story, const Platform::TypeRegistry& registry,
                 const PlayOptions& options, std::ostream& err);

// The bundled story `play` opens without one: stories/demo (else stories/hello) under the
// current directory, else beside the program's build folder. Empty when none is found.
std::filesystem::path BundledStory();

}  // namespace App
