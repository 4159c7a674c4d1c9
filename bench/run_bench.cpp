// Headless run speed: a generated ten-minute timeline story of 300 objects played frame by
// frame at 60 fps with the trace going to a file, as `comicstage run --trace` does. The
// counter `times_real_time` is simulated seconds per wall-clock second.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/core/PlatformTypes.h"
#include "platform/core/TypeRegistry.h"
#include "platform/story/StoryLoader.h"

using namespace Platform;

namespace {

constexpr int kObjects = 300;
constexpr double kDuration = 600;

// Writes the story: 300 panels under a canvas, each with an image and a text; one timeline
// of 600 s with an activation track and a moving animation track per ten panels and a signal
// every second that switches a panel on (traced as a log line by nothing: the signal calls
// SetActive on an object).
std::filesystem::path WriteStory() {
    const auto folder = std::filesystem::temp_directory_path() / "comicstage-run-bench";
    std::filesystem::create_directories(folder / "scenes");
    std::ofstream(folder / "story.json")
        << R"({ "name": "RunBench", "version": "1", "firstScene": "Main",
  "canvas": { "width": 1080, "height": 1920 }, "scenes": { "Main": "scenes/main.json" } })";
    std::string objects;
    for (int i = 0; i < kObjects; ++i) {
        if (i) objects += ",";
        objects += R"({ "name": "P)" + std::to_string(i) +
                   R"(", "rect": { "x": 0, "y": 0, "w": 100, "h": 80 }, "components": [
            { "type": "Image", "color": [0.2, 0.4, 0.8, 1] },
            { "type": "Text", "text": "Panel )" +
                   std::to_string(i) + R"(" } ] })";
    }
    std::string tracks;
    for (int i = 0; i < kObjects; i += 10) {
        if (!tracks.empty()) tracks += ",";
        const std::string ref = R"({ "ref": "Canvas/P)" + std::to_string(i) + R"(" })";
        tracks += R"({ "type": "activation", "object": )" + ref +
                  R"(, "clips": [[0, 200], [300, 600]] },
            { "type": "animation", "object": )" +
                  ref + R"(, "curves": [ { "property": "y", "keys": [[0, 0], [600, 1800]] } ] })";
    }
    std::string signals;
    for (int s = 1; s < static_cast<int>(kDuration); ++s) {
        if (!signals.empty()) signals += ",";
        signals += R"({ "time": )" + std::to_string(s) + R"(, "target": { "ref": "Canvas/P)" +
                   std::to_string(s % kObjects) + R"(" }, "call": "SetActive", "arg": true })";
    }
    std::ofstream(folder / "scenes" / "main.json")
        << R"({ "objects": [ { "name": "Canvas", "rect": { "x": 540, "y": 960, "w": 1080, "h": 1920 },
      "components": [ { "type": "Timeline", "timeline": { "duration": 600, "tracks": [ )"
        << tracks << R"(, { "type": "signal", "signals": [ )" << signals << R"( ] } ] } } ],
      "children": [ )"
        << objects << R"( ] } ] })";
    return folder;
}

void BM_RunTenMinuteStory(benchmark::State& state) {
    TypeRegistry registry;
    RegisterPlatformTypes(registry);
    const auto folder = WriteStory();
    StoryLoad load = LoadStory(folder, registry);
    if (!load.story || load.HasErrors()) {
        state.SkipWithError(load.problems.empty() ? "no story" : load.problems[0].Format().c_str());
        return;
    }
    double wall = 0;
    for (auto _ : state) {
        Engine engine(registry);
        std::ofstream trace(folder / "trace.txt");
        engine.trace().SetStream(&trace);
        load.story->Install(engine);
        engine.LoadSceneNow(load.story->firstScene);
        HeadlessDriver driver(engine, 60);
        const auto start = std::chrono::steady_clock::now();
        driver.RunFor(kDuration);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["times_real_time"] = kDuration * static_cast<double>(state.iterations()) / wall;
}
BENCHMARK(BM_RunTenMinuteStory)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
