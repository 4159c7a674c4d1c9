// Overlap queries: one collider among 2,000 on a canvas, through the engine's API
// (BM_OverlapQuery) against the same query written by hand on a bare Box2D world holding the
// same shapes (BM_Box2DTreeQuery). Read the ratio of the two times from one run.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cstdint>
#include <vector>

#include "bench/AllocCounter.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"

using namespace Platform;

namespace {

constexpr int kColliders = 2000;
constexpr Vec2 kCanvas{1080, 1920};
constexpr size_t kCapacity = 64;

struct ShapeSpec {
    Vec2 at;
    Vec2 size;
    float rotation;
    bool circle;
};

// The same spread for both benchmarks: boxes and circles of 20..80 px, from a fixed seed.
std::vector<ShapeSpec> Spread() {
    uint32_t seed = 12345;
    auto next = [&seed](float lo, float hi) {
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    std::vector<ShapeSpec> specs;
    for (int i = 0; i < kColliders; ++i) {
        const Vec2 at{next(0, kCanvas.x), next(0, kCanvas.y)};
        const Vec2 size{next(20, 80), next(20, 80)};
        specs.push_back({at, size, next(0, 90), i % 2 == 1});
    }
    return specs;
}

// The queried collider: a 160 px box at the canvas centre.
constexpr ShapeSpec kProbe{{540, 960}, {160, 160}, 0, false};

void BM_OverlapQuery(benchmark::State& state) {
    Engine engine;
    engine.NewScene("Bench");
    auto add = [&engine](const ShapeSpec& s) -> Collider2D* {
        GameObject* o = engine.CreateObject("Shape");
        o->SetLocalPosition({s.at.x, s.at.y, 0});
        o->SetSize(s.size);
        o->SetRotation(s.rotation);
        if (s.circle) return o->AddComponent<CircleCollider2D>();
        return o->AddComponent<BoxCollider2D>();
    };
    for (const ShapeSpec& s : Spread()) add(s);
    Collider2D* probe = add(kProbe);
    engine.Frame(0.02);

    const ContactFilter2D filter;
    std::vector<Ref<Collider2D>> results(kCapacity);
    // Allocations of the query itself, counted outside the timed loop and its harness.
    constexpr int kCounted = 1000;
    const uint64_t before = comicstage_bench::AllocationCount();
    for (int i = 0; i < kCounted; ++i)
        benchmark::DoNotOptimize(probe->OverlapCollider(filter, results));
    const uint64_t allocations = comicstage_bench::AllocationCount() - before;

    int found = 0;
    for (auto _ : state) {
        found = probe->OverlapCollider(filter, results);
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = found;
    state.counters["allocs/query"] = static_cast<double>(allocations) / kCounted;
}
BENCHMARK(BM_OverlapQuery);

// The baseline: broadphase, exact shape test, fixtures into a fixed array.
class RawQuery final : public b2QueryCallback {
  public:
    explicit RawQuery(const b2Fixture& self) : self_(self) {}
    bool ReportFixture(b2Fixture* other) override {
        if (other->GetBody() == self_.GetBody()) return true;
        if (!b2TestOverlap(self_.GetShape(), 0, other->GetShape(), 0,
                           self_.GetBody()->GetTransform(), other->GetBody()->GetTransform()))
            return true;
        found[count++] = other;
        return count < static_cast<int>(kCapacity);
    }
    b2Fixture* found[kCapacity] = {};
    int count = 0;

  private:
    const b2Fixture& self_;
};

void BM_Box2DTreeQuery(benchmark::State& state) {
    b2World world(b2Vec2(0, 0));
    auto add = [&world](const ShapeSpec& s) {
        b2BodyDef def;
        def.position.Set(s.at.x, s.at.y);
        def.angle = s.rotation * kDegToRad;
        b2Body* body = world.CreateBody(&def);
        b2PolygonShape box;
        b2CircleShape circle;
        if (s.circle) {
            circle.m_radius = (s.size.x < s.size.y ? s.size.x : s.size.y) * 0.5f;
        } else {
            box.SetAsBox(s.size.x * 0.5f, s.size.y * 0.5f);
        }
        return body->CreateFixture(s.circle ? static_cast<b2Shape*>(&circle) : &box, 0);
    };
    for (const ShapeSpec& s : Spread()) add(s);
    const b2Fixture* probe = add(kProbe);
    world.Step(0.02f, 8, 3);

    int found = 0;
    for (auto _ : state) {
        RawQuery query(*probe);
        world.QueryAABB(&query, probe->GetAABB(0));
        found = query.count;
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = found;
}
BENCHMARK(BM_Box2DTreeQuery);

}  // namespace
