// The soak: plays a story headless with random input for a while and watches the process's
// resident memory. After a warm-up, it must not grow by more than 1 MiB.
//   comicstage-soak SECONDS [STORY] [--log FILE]
// SECONDS of wall-clock time; STORY defaults to the bundled stories/hello. Prints the RSS
// samples (wall seconds, simulated seconds, KiB) to FILE or standard output. Exit 0 when the
// memory held steady, 1 when it grew, 2 on a bad command line or story.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "app/AllTypes.h"
#include "app/RandomInput.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/story/StoryLoader.h"

namespace {

long ResidentKiB() {
    std::ifstream statm("/proc/self/statm");
    long total = 0, resident = 0;
    statm >> total >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Under AddressSanitizer freed memory sits in quarantine, so RSS says nothing of leaks; the
// soak still plays, for crashes and the leak check at exit.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMeasures = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kMeasures = false;
#else
constexpr bool kMeasures = true;
#endif
#else
constexpr bool kMeasures = true;
#endif

constexpr long kAllowedGrowthKiB = 1024;

}  // namespace

int main(int argc, char** argv) {
    std::string story = COMICSTAGE_SOURCE_DIR "/stories/hello", logPath;
    double seconds = -1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--log" && i + 1 < argc)
            logPath = argv[++i];
        else if (seconds < 0)
            seconds = std::atof(arg.c_str());
        else
            story = arg;
    }
    if (!(seconds > 0)) {
        std::cerr << "usage: comicstage-soak SECONDS [STORY] [--log FILE]\n";
        return 2;
    }
    Platform::TypeRegistry registry;
    App::RegisterAllTypes(registry);
    const Platform::StoryLoad load = Platform::LoadStory(story, registry);
    if (load.HasErrors() || !load.story) {
        for (const auto& p : load.problems) std::cerr << p.Format() << '\n';
        return 2;
    }
    std::ofstream logFile;
    if (!logPath.empty()) logFile.open(logPath);
    std::ostream& log = logPath.empty() ? std::cout : logFile;

    Platform::Engine engine(registry);
    engine.SetFixedFrameClock(true);
    load.story->Install(engine);
    engine.LoadSceneNow(load.story->firstScene);
    const std::vector<std::string> paths = {
        "Canvas",      "Canvas/StartButton",  "Canvas/Panel", "Canvas/NameField", "Canvas/Choice",
        "Canvas/Book", "Canvas/Greeting",     "Canvas/Hint",  "Canvas/Bubble",    "Rain",
        "Director",    "Canvas/Panel/Message"};
    std::mt19937 random(12345);
    auto pick = [&](uint32_t n) { return n == 0 ? 0u : static_cast<uint32_t>(random() % n); };

    using Clock = std::chrono::steady_clock;
    const auto begin = Clock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - begin).count(); };
    const double warmUp = seconds / 3;
    long warmRss = -1, lastRss = 0, peakAfterWarmUp = 0;
    uint64_t errors = 0;
    // Rounds of ten simulated seconds, each with its own random script, on one engine.
    while (elapsed() < seconds) {
        const std::string script = App::KeepValidLines(
            App::RandomScript(pick, paths, load.story->canvas, engine.time(), 10, 100), &registry);
        const App::RunWatch watch = App::PlayWatched(engine, script, registry, 10);
        errors += watch.errorLines;
        lastRss = ResidentKiB();
        log << elapsed() << ' ' << engine.time() << ' ' << lastRss << '\n';
        if (elapsed() >= warmUp) {
            if (warmRss < 0) warmRss = lastRss;
            peakAfterWarmUp = std::max(peakAfterWarmUp, lastRss);
        }
    }
    log.flush();
    std::cerr << "soak: " << engine.time() << " s simulated, " << errors << " error lines, RSS "
              << warmRss << " KiB after warm-up, " << lastRss << " KiB at the end\n";
    if (kMeasures && warmRss >= 0 && lastRss - warmRss > kAllowedGrowthKiB) {
        std::cerr << "soak: resident memory grew by " << (lastRss - warmRss)
                  << " KiB after warm-up (at most " << kAllowedGrowthKiB << " KiB allowed)\n";
        return 1;
    }
    return 0;
}
