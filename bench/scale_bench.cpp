// Frame cost at the format's limit: a generated scene of 1,000, 10,000 and 100,000 objects
// with every engine component mixed (bench/GeneratedStory.h), played headless at 60 fps.
// `per_object` is the time of one frame divided by the objects in the scene (flat from 1k to
// 100k is the goal); `times_real_time` is simulated seconds per wall-clock second.
// BM_FrameAtScale's scene settles (idle components have no turns: a frame costs next to
// nothing at any size); BM_BusyFrameAtScale's keeps a sixth of its components at work (an
// animator playing a curve, a looping timeline switching an object on and off, in every 12
// objects).
// BM_EndRun measures ending a run: destroying the engine with everything still loaded.
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>
#include <utility>

#include "bench/GeneratedStory.h"
#include "platform/core/Engine.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/core/PlatformTypes.h"
#include "platform/core/TypeRegistry.h"
#include "platform/story/StoryLoader.h"
#include "tests/TestRegistry.h"

using namespace Platform;

namespace {

constexpr int kPerGroup = 99;  // a group is a root and 99 children: 100 objects

const TypeRegistry& Registry() {
    return TestKit::SharedRegistry<RegisterPlatformTypes>();
}

// The loaded story of `objects` objects, loaded once per size and kind.
const Story* LoadedStory(int objects, bool busy, std::string* error) {
    struct Loaded {
        std::unique_ptr<comicstage_bench::BenchStory> files;
        StoryLoad load;
    };
    static std::map<std::pair<int, bool>, Loaded> cache;
    auto it = cache.find({objects, busy});
    if (it == cache.end()) {
        Loaded l;
        l.files = std::make_unique<comicstage_bench::BenchStory>(
            std::string(busy ? "busy-" : "scale-") + "bench-" + std::to_string(objects),
            objects / (kPerGroup + 1), kPerGroup, true, busy);
        l.load = LoadStory(l.files->dir, Registry());
        it = cache.emplace(std::pair{objects, busy}, std::move(l)).first;
    }
    if (!it->second.load.story || it->second.load.HasErrors()) {
        *error =
            it->second.load.problems.empty() ? "no story" : it->second.load.problems[0].Format();
        return nullptr;
    }
    return it->second.load.story.get();
}

std::unique_ptr<Engine> Started(const Story& story) {
    auto engine = std::make_unique<Engine>(Registry());
    story.Install(*engine);
    engine->MakeCurrent();
    engine->LoadSceneNow(story.firstScene);
    return engine;
}

// The story of this benchmark's size; null (the benchmark skipped, with the reason) when it
// does not load.
const Story* StoryFor(benchmark::State& state, int objects, bool busy = false) {
    std::string error;
    const Story* story = LoadedStory(objects, busy, &error);
    if (!story) state.SkipWithError(error.c_str());
    return story;
}

void FrameAtScale(benchmark::State& state, bool busy) {
    const int objects = static_cast<int>(state.range(0));
    const Story* story = StoryFor(state, objects, busy);
    if (!story) return;
    auto engine = Started(*story);
    HeadlessDriver driver(*engine, 60);
    driver.Steps(120);  // past start-up: every component started, layouts settled
    for (auto _ : state) driver.Step();
    state.counters["per_object"] = benchmark::Counter(
        objects, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["times_real_time"] =
        benchmark::Counter(1.0 / 60, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_FrameAtScale(benchmark::State& state) {
    FrameAtScale(state, false);
}
BENCHMARK(BM_FrameAtScale)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_BusyFrameAtScale(benchmark::State& state) {
    FrameAtScale(state, true);
}
BENCHMARK(BM_BusyFrameAtScale)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_EndRun(benchmark::State& state) {
    const int objects = static_cast<int>(state.range(0));
    const Story* story = StoryFor(state, objects);
    if (!story) return;
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = Started(*story);
        HeadlessDriver(*engine, 60).Steps(2);
        state.ResumeTiming();
        engine.reset();
    }
    state.counters["per_object"] = benchmark::Counter(
        objects, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EndRun)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
