// Frame cost of the engine core: ticking components against a hand-written loop over the
// same work, and routines waiting on time against none.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"

using namespace Platform;

namespace {

constexpr double kDt = 1.0 / 60;

// The work of one ticking component: a little arithmetic on its own state.
struct Spinner {
    float angle = 0, speed = 90;
    void Step(float dt) {
        angle += speed * dt;
        if (angle > 360) angle -= 360;
    }
};

struct SpinnerComponent : Component {
    Spinner s;
    void Update() override { s.Step(Time::deltaTime()); }
};

struct Sleeper : Component {
    Routine Sleep() {
        for (;;) co_await Seconds(1e6);
    }
};

// The hand-written loop's items: heap objects (as components are) behind a virtual call.
struct LoopBase {
    virtual ~LoopBase() = default;
    virtual void Tick(float dt) = 0;
};
struct LoopItem : LoopBase {
    Spinner s;
    void Tick(float dt) override { s.Step(dt); }
};

std::vector<std::unique_ptr<LoopBase>> LoopItems(int n) {
    std::vector<std::unique_ptr<LoopBase>> items;
    for (int i = 0; i < n; ++i) items.push_back(std::make_unique<LoopItem>());
    return items;
}

void BM_FrameTicking(benchmark::State& state) {
    Engine e;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) e.CreateObject("S")->AddComponent<SpinnerComponent>();
    for (int i = 0; i < 10; ++i) e.Frame(kDt);
    for (auto _ : state) e.Frame(kDt);
    state.counters["ns_per_component"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameTicking)->Arg(200)->Arg(2000)->Arg(20000);

// The same work as a plain loop over heap-allocated objects (as components are), through a
// virtual call, with no engine around it.
void BM_HandWrittenLoop(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const auto items = LoopItems(n);
    const float dt = static_cast<float>(kDt);
    for (auto _ : state) {
        for (auto& it : items) it->Tick(dt);
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_component"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}
BENCHMARK(BM_HandWrittenLoop)->Arg(200)->Arg(2000)->Arg(20000);

// A frame of 1,000 ticking components, with state.range(0) routines waiting on time.
void BM_FrameWithWaitingRoutines(benchmark::State& state) {
    Engine e;
    for (int i = 0; i < 1000; ++i) e.CreateObject("S")->AddComponent<SpinnerComponent>();
    auto* sleeper = e.CreateObject("Sleeper")->AddComponent<Sleeper>();
    for (int i = 0; i < state.range(0); ++i) sleeper->StartRoutine("sleep", sleeper->Sleep());
    for (int i = 0; i < 10; ++i) e.Frame(kDt);
    for (auto _ : state) e.Frame(kDt);
}
BENCHMARK(BM_FrameWithWaitingRoutines)->Arg(0)->Arg(10000);

// The engine's frame and the hand-written loop over the same number of components, taken in
// turn, 2,000 rounds, comparing each one's fastest round: a change of the machine's load
// touches both alike (separate runs of the two benchmarks above move by up to 2x on a
// shared machine).
void BM_TickingRatio(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Engine e;
    for (int i = 0; i < n; ++i) e.CreateObject("S")->AddComponent<SpinnerComponent>();
    for (int i = 0; i < 10; ++i) e.Frame(kDt);
    const auto items = LoopItems(n);
    const float dt = static_cast<float>(kDt);
    using Clock = std::chrono::steady_clock;
    double engineBest = 1e30, loopBest = 1e30;
    for (auto _ : state) {
        for (int round = 0; round < 2000; ++round) {
            const Clock::time_point a = Clock::now();
            e.Frame(kDt);
            const Clock::time_point b = Clock::now();
            for (auto& it : items) it->Tick(dt);
            benchmark::ClobberMemory();
            const Clock::time_point c = Clock::now();
            engineBest = std::min(engineBest, std::chrono::duration<double>(b - a).count());
            loopBest = std::min(loopBest, std::chrono::duration<double>(c - b).count());
        }
    }
    state.counters["engine_ns_per_component"] = engineBest * 1e9 / n;
    state.counters["loop_ns_per_component"] = loopBest * 1e9 / n;
    state.counters["ratio"] = engineBest / loopBest;
}
BENCHMARK(BM_TickingRatio)->Arg(200)->Arg(2000)->Arg(20000)->Iterations(1);

}  // namespace
