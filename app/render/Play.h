#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>

#include "platform/core/Math.h"

namespace Platform {
class Story;
class TypeRegistry;
}  // namespace Platform

namespace App {

struct PlayOptions {
    std::string scene;              // empty: the story's first scene
    int maxFrames = 0;              // 0: until the reader closes the window
    std::ostream* trace = nullptr;  // where the trace goes (text); null: nowhere
    bool sound = true;              // false: silent, as headless runs
    uint64_t seed = 0;
    Platform::Vec2 size;  // the window's size in pixels; 0: fitted to the display
};

// `comicstage play`: the story in a window, in real time (a frame's delta time capped at
// 0.25 s), with sound when an audio device opens (else silent, with a note on err).
// The story must have been loaded with this registry. Returns 0 when the window was
// closed, 1 when no window could be opened or the scene could not be loaded (said on err).
int PlayInWindow(const Platform::Story& story, const Platform::TypeRegistry& registry,
                 const PlayOptions& options, std::ostream& err);

// The bundled story `play` opens without one: stories/demo (else stories/hello) under the
// current directory, else beside the program's build folder. Empty when none is found.
std::filesystem::path BundledStory();

}  // namespace App
