// libFuzzer entry: the bundled stories/hello played headless for a few simulated seconds
// with a random input script drawn from the bytes (taps, drags, touches of several fingers,
// clicks, typing, calls with random arguments). It must not crash or leak, no frame may take
// longer than a second, and the run may not write an error storm.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "TestRegistry.h"
#include "app/AllTypes.h"
#include "app/RandomInput.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/story/StoryLoader.h"

namespace {

constexpr double kSeconds = 4;
constexpr double kFrameBudget = 1.0;       // wall-clock seconds
constexpr uint64_t kMaxErrorLines = 2000;  // far more than 40 commands can fairly cause

// Every type a story can name, registered once for the whole run.
const Platform::TypeRegistry& Registry() {
    return TestKit::SharedRegistry<App::RegisterAllTypes>();
}

const Platform::Story& Story() {
    static const std::shared_ptr<const Platform::Story> story = [] {
        const Platform::StoryLoad load =
            Platform::LoadStory(COMICSTAGE_SOURCE_DIR "/stories/hello", Registry());
        if (load.HasErrors() || !load.story) {
            std::fprintf(stderr, "run_fuzz: stories/hello does not load\n");
            std::abort();
        }
        return load.story;
    }();
    return *story;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider bytes(data, size);
    auto pick = [&](uint32_t n) {
        return n == 0 ? 0u : bytes.ConsumeIntegralInRange<uint32_t>(0, n - 1);
    };
    static const std::vector<std::string> paths = {
        "Canvas",        "Canvas/StartButton", "Canvas/Panel", "Canvas/NameField",
        "Canvas/Choice", "Canvas/Book",        "Canvas/Hint",  "Canvas/Bubble",
        "Rain",          "Director",           "#0",           "Canvas/#3"};
    const int commands = static_cast<int>(pick(40)) + 1;
    const std::string script = App::KeepValidLines(
        App::RandomScript(pick, paths, Story().canvas, 0, kSeconds - 1, commands), &Registry());

    Platform::Engine engine(Registry());
    engine.SetFixedFrameClock(true);
    Story().Install(engine);
    engine.LoadSceneNow(Story().firstScene);
    const App::RunWatch watch = App::PlayWatched(engine, script, Registry(), kSeconds);
    if (watch.slowestFrame > kFrameBudget) {
        std::fprintf(stderr, "run_fuzz: a frame took %.2f s\n%s", watch.slowestFrame,
                     script.c_str());
        std::abort();
    }
    if (watch.errorLines > kMaxErrorLines) {
        std::fprintf(stderr, "run_fuzz: %llu error lines\n%s",
                     static_cast<unsigned long long>(watch.errorLines), script.c_str());
        std::abort();
    }
    return 0;
}
