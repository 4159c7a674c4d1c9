// Explorer speed: paths (replays from the start) per second on the bundled chapter demo, with
// one and with four worker processes. Each iteration runs the first 1,500 paths of the same
// breadth-first search; compare the two `paths_per_second` counters as a ratio.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/AllTypes.h"
#include "app/ExploreSearch.h"
#include "app/Progress.h"
#include "platform/core/TypeRegistry.h"
#include "platform/story/StoryLoader.h"

namespace {

void BM_ExploreChapterDemo(benchmark::State& state) {
    Platform::TypeRegistry registry;
    App::RegisterAllTypes(registry);
    const Platform::StoryLoad load = Platform::LoadStory(
        std::filesystem::path(COMICSTAGE_SOURCE_DIR) / "stories/demo", registry);
    if (!load.story || load.HasErrors()) {
        state.SkipWithError("the chapter demo does not load");
        return;
    }
    App::ReplayContext context;
    context.registry = &registry;
    context.story = load.story.get();
    context.clock = {2026, 1, 1, 12, 0, 0};
    context.fingerprint = App::ProgressKeeper::FingerprintOf(*load.story);
    context.resumes = true;  // its menu offers Continue
    App::SearchLimits limits;
    limits.maxPaths = 1500;
    limits.maxSeconds = 600;
    limits.jobs = static_cast<int>(state.range(0));
    int64_t paths = 0;
    for (auto _ : state) {
        const App::SearchResult result = App::Search(context, {}, limits);
        paths += result.paths;
        benchmark::DoNotOptimize(result.nodes.size());
    }
    state.counters["paths_per_second"] =
        benchmark::Counter(static_cast<double>(paths), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ExploreChapterDemo)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
