// Story loading against its floor: loading and checking a generated scene of 2,000 objects
// carrying every engine component (BM_LoadScene2000) against parsing the same bytes with
// nlohmann::json alone (BM_ParseJson2000). Both report heap allocations per iteration.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "bench/AllocCounter.h"
#include "bench/GeneratedStory.h"
#include "platform/core/PlatformTypes.h"
#include "platform/core/TypeRegistry.h"
#include "platform/story/StoryLoader.h"
#include "tests/TestRegistry.h"

using namespace Platform;

namespace {

// Measures how much story loading costs beyond plain JSON parsing. Both benchmarks draw on one
// generated story: the loader is handed its directory and the type registry, the parser the
// scene's text already in memory. Each reports allocations per iteration and bytes per second over
// the same scene size, so the two results can be divided by each other.
constexpr int kGroups = 20, kPerGroup = 99;  // 20 roots of 99 children: 2,000 objects

const comicstage_bench::BenchStory& Story() {
    // Built on the first call and shared by both benchmarks, which keeps generation out of the
    // timed loops and the input identical.
    static const comicstage_bench::BenchStory story("loader-bench", kGroups, kPerGroup);
    return story;
}

const TypeRegistry& Registry() {
    return TestKit::SharedRegistry<RegisterPlatformTypes>();
}

void BM_LoadScene2000(benchmark::State& state) {
    const comicstage_bench::BenchStory& story = Story();
    {
        // An untimed trial load: a story with errors skips the benchmark instead of timing a
        // failed load. The block destroys the trial before counting starts.
        StoryLoad probe = LoadStory(story.dir, Registry());
        if (probe.HasErrors()) {
            state.SkipWithError(probe.problems.front().Format().c_str());
            return;
        }
    }
    const uint64_t before = comicstage_bench::AllocationCount();
    for (auto _ : state) {
        // The loaded story is destroyed at the end of each pass, so teardown is timed too, as it
        // is for the parsed document below.
        StoryLoad load = LoadStory(story.dir, Registry());
        benchmark::DoNotOptimize(load.story);
    }
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(comicstage_bench::AllocationCount() - before),
                           benchmark::Counter::kAvgIterations);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * story.sceneBytes.size()));
}
BENCHMARK(BM_LoadScene2000)->Unit(benchmark::kMillisecond);

void BM_ParseJson2000(benchmark::State& state) {
    const std::string& bytes = Story().sceneBytes;
    const uint64_t before = comicstage_bench::AllocationCount();
    for (auto _ : state) {
        nlohmann::json doc = nlohmann::json::parse(bytes);
        benchmark::DoNotOptimize(doc);
    }
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(comicstage_bench::AllocationCount() - before),
                           benchmark::Counter::kAvgIterations);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ParseJson2000)->Unit(benchmark::kMillisecond);

}  // namespace
