// The depth parallax's per-frame path allocates nothing: a few parallax components moving
// layers of objects under a changing tilt, counted after a warm-up.
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/AllocCounter.h"
#include "effects/DepthParallax.h"
#include "effects/DepthParallaxAccelerometer.h"
#include "effects/EffectsTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/PlatformTypes.h"
#include "platform/core/TypeRegistry.h"
#include "player/PlayerTypes.h"
#include "tests/TestRegistry.h"

using namespace Platform;

namespace {

// Counts the heap allocations of whole engine frames while tilt moves parallax layers. The
// benchmark fills one scene with eight parallax components of two types, looked up by name in the
// registry built here. It then sets a new acceleration before each frame, runs a stretch of frames
// uncounted, and reads the allocation counter around the rest. The result is an average per frame,
// so it includes what the engine itself allocates, not just the parallax code.
const TypeRegistry& Registry() {
    return TestKit::SharedRegistry<RegisterPlatformTypes, RegisterPlayerTypes,
                                   RegisterEffectsTypes>();
}

// A parallax of `layers` layers with `perLayer` objects each.
template <class T>
void AddParallax(Engine& e, const char* typeName, int layers, int perLayer) {
    e.BeginBuild();
    GameObject* root = e.CreateObject("Parallax");
    // T must be the type registered under typeName, since static_cast does not check the match.
    auto* parallax =
        static_cast<T*>(e.registry().AddComponent(*root, *e.registry().Find(typeName)));
    // Sized once, before the loop, so the layer reference taken below is not invalidated by
    // growth.
    parallax->layers.resize(static_cast<size_t>(layers));
    for (int l = 0; l < layers; ++l) {
        auto& layer = parallax->layers[static_cast<size_t>(l)];
        layer.maxOffset = 5.0f * static_cast<float>(l + 1);
        for (int j = 0; j < perLayer; ++j) {
            GameObject* o = e.CreateObject("Art", root);
            o->SetLocalPosition({static_cast<float>(j * 10), static_cast<float>(l * 10), 0});
            layer.layerObjects.push_back(o);
        }
    }
    e.EndBuild();
}

void BM_ParallaxAllocations(benchmark::State& state) {
    Engine e(Registry());
    e.MakeCurrent();
    e.NewScene("Bench");
    for (int i = 0; i < 4; ++i) {
        AddParallax<VEL::Utility::DepthParallax>(e, "VEL.Utility.DepthParallax", 5, 20);
        AddParallax<ZELL::Utilites::DepthParallaxAccelerometer>(
            e, "ZELL.Utilites.DepthParallaxAccelerometer", 5, 20);
    }
    int frame = 0;
    auto step = [&] {
        const float t = static_cast<float>(frame++) / 60.0f;
        // x swings between -0.4 and 0.4 and y between -0.9 and -0.1, so the layers keep getting a
        // new tilt.
        e.input().SetAcceleration({0.4f * std::sin(t), -0.5f + 0.4f * std::cos(t), 0});
        e.Frame(1.0 / 60);
    };
    for (int i = 0; i < 300; ++i) step();  // warm-up: every list reaches its size
    const int frames = 1000;
    uint64_t allocations = 0;
    for (auto _ : state) {
        const uint64_t before = comicstage_bench::AllocationCount();
        for (int i = 0; i < frames; ++i) step();
        allocations += comicstage_bench::AllocationCount() - before;
    }
    // Three iterations of 1000 frames divide by 3000, so even one stray allocation shows as about
    // 0.0003.
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / (static_cast<double>(frames) * state.iterations());
}
BENCHMARK(BM_ParallaxAllocations)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
