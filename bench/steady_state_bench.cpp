// Steady-state frames allocate nothing: a scene with ticking components, running routines,
// pending delayed calls, a playing timeline and animators, counted after a warm-up.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/AllocCounter.h"
#include "platform/animation/Animator.h"
#include "platform/animation/Timeline.h"
#include "platform/core/Engine.h"
#include "platform/core/PlatformTypes.h"
#include "platform/core/TypeRegistry.h"

using namespace Platform;

namespace {

// Gives every object a per-frame turn, and the chosen ones a repeating delayed call and two
// endless routines as well.
struct Worker : Component {
    float value = 0;
    int pings = 0;
    void Update() override { value += Time::deltaTime(); }
    void Ping() {
        ++pings;
        // Each call books the next, so one Invoke in the setup is enough to start the chain; 0.05
        // s is three frames at 60 fps.
        Invoke("Ping", 0.05f);  // keeps one delayed call pending at all times
    }
    // The loop never returns, so the coroutine is created once during setup and the counted frames
    // only resume it.
    Routine EveryFrame() {
        for (;;) co_await NextFrame();
    }
    Routine EveryTenth() {
        for (;;) co_await Seconds(0.1);
    }
    void OnMarker() { ++pings; }
};

// Built by the lambda on the first call and shared afterwards. The name "Bench.Worker" must match
// the one looked up in the benchmark, where the result of Find is dereferenced at once.
const TypeRegistry& Registry() {
    static const TypeRegistry r = [] {
        TypeRegistry reg;
        RegisterPlatformTypes(reg);
        reg.Component<Worker>("Bench.Worker")
            .Op("Ping", &Worker::Ping)
            .Op("OnMarker", &Worker::OnMarker);
        return reg;
    }();
    return r;
}

AnimatorControllerPtr MakeController() {
    auto c = std::make_shared<AnimatorController>();
    c->defaultState = "Idle";
    AnimatorState idle;
    idle.name = "Idle";
    idle.length = 1;
    idle.loop = true;
    idle.curves.push_back({CurveProperty::X, {{0, 0}, {1, 100}}});
    // Names the op registered for Worker, which sits on the same object as each Animator.
    idle.markers.push_back({0.5f, "OnMarker", {}});
    AnimatorState show;
    show.name = "Show";
    show.length = 0.3f;
    show.next = "Idle";
    show.curves.push_back({CurveProperty::Alpha, {{0, 0}, {0.3f, 1}}});
    c->states = {idle, show};
    c->transitions.push_back({"*", "Show", "Show"});
    return c;
}

TimelineAssetPtr MakeTimeline(GameObject* panel) {
    auto t = std::make_shared<TimelineAsset>();
    t->duration = 4;
    TimelineTrack activation;
    activation.type = TimelineTrackType::Activation;
    activation.object = Ref<GameObject>(panel);
    // Within the 4 s loop the panel is on for seconds 0 to 1 and 2 to 3 and off in between, so the
    // counted frames include switching it both ways.
    activation.clips = {{0, 1}, {2, 3}};
    TimelineTrack animation;
    animation.type = TimelineTrackType::Animation;
    animation.object = Ref<GameObject>(panel);
    animation.curves.push_back({CurveProperty::Y, {{0, 0}, {4, 400}}});
    t->tracks = {activation, animation};
    return t;
}

void BM_SteadyStateAllocations(benchmark::State& state) {
    Engine e(Registry());
    auto controller = MakeController();
    for (int i = 0; i < 1000; ++i) {
        GameObject* o = e.CreateObject("W");
        auto* w =
            static_cast<Worker*>(e.registry().AddComponent(*o, *e.registry().Find("Bench.Worker")));
        // Of 1000 workers, 100 get two routines and a pending Ping, and 50 of those also get an
        // Animator; all the animators share one controller.
        if (i % 10 == 0) {
            w->StartRoutine("frames", w->EveryFrame());
            w->StartRoutine("tenths", w->EveryTenth());
            w->Invoke("Ping", 0.05f);
        }
        if (i % 20 == 0) o->AddComponent<Animator>()->controller = controller;
    }
    GameObject* director = e.CreateObject("Director");
    // The panel is a child of the object holding the timeline, so switching the panel off leaves
    // the director itself active.
    GameObject* panel = e.CreateObject("Panel", director);
    auto* timeline = director->AddComponent<Timeline>();
    timeline->wrapMode = DirectorWrapMode::Loop;
    timeline->timeline = MakeTimeline(panel);
    timeline->Play();

    // 300 frames are 5 s, longer than the 4 s timeline, so its first wrap-around falls in the
    // warm-up.
    for (int i = 0; i < 300; ++i) e.Frame(1.0 / 60);  // warm-up: every list reaches its size
    const int frames = 1000;
    uint64_t allocations = 0;
    for (auto _ : state) {
        // Reading the counter on both sides of the frame loop leaves setup and warm-up out of the
        // total.
        const uint64_t before = comicstage_bench::AllocationCount();
        for (int i = 0; i < frames; ++i) e.Frame(1.0 / 60);
        allocations += comicstage_bench::AllocationCount() - before;
    }
    // Three iterations of 1000 frames make 3000, so even a single allocation shows up, as about
    // 0.00033.
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / (static_cast<double>(frames) * state.iterations());
}
BENCHMARK(BM_SteadyStateAllocations)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
