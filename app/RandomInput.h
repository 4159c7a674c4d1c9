#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace Platform {
class Engine;
class TypeRegistry;
}  // namespace Platform

namespace App {

// Writes an input script of random commands for a story, as a careless or hostile reader
// would act: taps, drags, presses, moves and releases of several fingers, clicks and inspects
// of the given objects, typing, selecting, the back key, tilts, and calls of engine
// operations on those objects with random arguments. `pick(n)` gives a number below n (the
// source of randomness: a seeded generator, or a fuzzer's bytes). The commands fall between
// `start` and `start + seconds`, in order.
std::string RandomScript(const std::function<uint32_t(uint32_t)>& pick,
                         const std::vector<std::string>& paths, Platform::Vec2 canvas, double start,
                         double seconds, int commands);

// The lines of a script that parse on their own (with the registry, for `call`), in order:
// random scripts keep what a run can act out.
std::string KeepValidLines(const std::string& script, const Platform::TypeRegistry* registry);

// What a watched headless run did: its frames, the error lines it wrote and its slowest
// frame in wall-clock seconds.
struct RunWatch {
    int64_t frames = 0;
    uint64_t errorLines = 0;
    double slowestFrame = 0;
};

// Plays `script` on the engine (its scene already loaded) for `seconds` of simulated time at
// 60 frames a second, counting error lines through the engine's trace; `eachFrame` (when
// given) is called after every frame and stops the run by returning false.
RunWatch PlayWatched(Platform::Engine& engine, const std::string& script,
                     const Platform::TypeRegistry& registry, double seconds,
                     const std::function<bool(const RunWatch&)>& eachFrame = nullptr);

}  // namespace App
