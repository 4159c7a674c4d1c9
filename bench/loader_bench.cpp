// Story loading against its floor: loading and checking a generated scene of 2,000 objects
// carrying every engine component (BM_LoadScene2000) against parsing the same bytes with
// nlohmann::json alone (BM_ParseJson2000). Both report heap allocations per iteration.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "bench/AllocCounter.h"
#include "platform/core/PlatformTypes.h"
#include "platform/core/TypeRegistry.h"
#include "platform/story/StoryLoader.h"

using namespace Platform;

namespace {

constexpr int kGroups = 20, kPerGroup = 99;  // 20 roots of 99 children: 2,000 objects

// A whole 8-bit RGBA PNG of one colour, with checksums.
std::string Png(uint32_t w, uint32_t h) {
    std::string b("\x89PNG\r\n\x1A\n", 8);
    auto be32 = [](std::string& out, uint32_t v) {
        for (int s = 24; s >= 0; s -= 8) out += static_cast<char>((v >> s) & 0xFF);
    };
    auto chunk = [&](const char* type, const std::string& body) {
        be32(b, static_cast<uint32_t>(body.size()));
        const std::string typed = type + body;
        b += typed;
        be32(b, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(typed.data()),
                                            static_cast<uInt>(typed.size()))));
    };
    std::string header;
    be32(header, w);
    be32(header, h);
    header += std::string("\x08\x06\x00\x00\x00", 5);
    chunk("IHDR", header);
    std::string raw;
    for (uint32_t y = 0; y < h; ++y) raw += '\0' + std::string(w * 4, '\x80');
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(size, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &size,
             reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()));
    packed.resize(size);
    chunk("IDAT", packed);
    chunk("IEND", "");
    return b;
}

std::string Wav(uint32_t samples) {
    std::string b = "RIFF";
    auto le = [&](uint32_t v, int n) {
        for (int i = 0; i < n; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    le(36 + samples, 4);
    b += "WAVEfmt ";
    le(16, 4), le(1, 2), le(1, 2), le(8000, 4), le(8000, 4), le(1, 2), le(8, 2);
    b += "data";
    le(samples, 4);
    return b + std::string(samples, '\x80');
}

// The components of item i of a group (every engine component appears, mixed).
std::string Components(int g, int i) {
    const std::string self = "Group" + std::to_string(g) + "/Item" + std::to_string(i);
    const std::string next =
        "Group" + std::to_string(g) + "/Item" + std::to_string((i + 1) % kPerGroup);
    switch (i % 12) {
        case 0:
            return R"({ "type": "Image", "sprite": "art/panel.png", "color": [1, 0.5, 0.25, 1], "fillAmount": 0.5 },
                { "type": "Button", "onClick": [{ "target": { "ref": ")" +
                   next + R"(" }, "call": "SetActive", "arg": true }] })";
        case 1:
            return R"({ "type": "Text", "text": "Hello there", "fontSize": 28, "color": "#202020FF", "alignment": "UpperLeft" })";
        case 2:
            return R"({ "type": "CanvasGroup", "alpha": 0.8, "blocksRaycasts": false },
                { "type": "VerticalLayoutGroup", "spacing": 4, "padding": [1, 2, 3, 4], "childAlignment": "MiddleCenter" })";
        case 3:
            return R"({ "type": "ScrollRect", "content": { "ref": ")" + next +
                   R"(" }, "verticalNormalizedPosition": 0.5 },
                { "type": "LayoutElement", "preferredHeight": 120 })";
        case 4:
            return R"({ "type": "InputField", "text": "name", "characterLimit": 12 })";
        case 5:
            return R"({ "type": "Dropdown", "options": ["One", "Two", "Three"], "value": 1 })";
        case 6:
            return R"({ "type": "Animator", "controller": "anim/bubble.json", "speed": 1.5 })";
        case 7:
            return R"({ "type": "Timeline", "wrapMode": "Loop", "timeline": { "duration": 4, "tracks": [
                { "type": "activation", "object": { "ref": ")" +
                   self + R"(" }, "clips": [[0, 2]] },
                { "type": "signal", "signals": [{ "time": 1, "target": { "ref": ")" +
                   self + R"(", "component": "Timeline" }, "call": "Pause" }] } ] } })";
        case 8:
            return R"({ "type": "AudioSource", "clip": "audio/click.wav", "volume": 0.5, "playOnAwake": false },
                { "type": "ParticleSystem", "duration": 2, "loop": true })";
        case 9:
            return R"({ "type": "Rigidbody2D", "bodyType": "Kinematic", "collisionDetection": "Continuous" },
                { "type": "BoxCollider2D", "size": [40, 30], "isTrigger": true })";
        case 10:
            return R"({ "type": "CircleCollider2D", "radius": 12, "offset": [1, 1] },
                { "type": "HorizontalLayoutGroup", "spacing": 2, "fitContent": true })";
        default:
            return R"({ "type": "PageCurlBook", "pages": ["art/panel.png", "art/panel.png"], "currentPage": 1 })";
    }
}

std::string SceneJson() {
    std::string s = "{ \"objects\": [\n";
    for (int g = 0; g < kGroups; ++g) {
        s += std::string(g ? ",\n" : "") + R"({ "name": "Group)" + std::to_string(g) +
             R"(", "rect": { "x": 540, "y": 960, "w": 1080, "h": 1920 }, "children": [)";
        for (int i = 0; i < kPerGroup; ++i) {
            s += std::string(i ? ",\n  " : "\n  ") + R"({ "name": "Item)" + std::to_string(i) +
                 R"(", "rect": { "x": )" + std::to_string(i * 3) +
                 R"(, "y": 10, "w": 100, "h": 40 }, "z": 1, "scale": [1, 1, 1], "components": [)" +
                 Components(g, i) + "] }";
        }
        s += "] }";
    }
    return s + "\n] }\n";
}

// The story folder, written once and removed at exit.
struct BenchStory {
    std::filesystem::path dir;
    std::string sceneBytes;
    BenchStory() {
        dir = std::filesystem::temp_directory_path() /
              ("comicstage-loader-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        sceneBytes = SceneJson();
        Write(
            "story.json",
            R"({ "name": "Bench", "version": "1", "firstScene": "Main", "scenes": { "Main": "scenes/main.json" } })");
        Write("scenes/main.json", sceneBytes);
        Write("art/panel.png", Png(256, 128));
        Write("audio/click.wav", Wav(800));
        Write("anim/bubble.json", R"({ "defaultState": "Hidden", "states": [
            { "name": "Hidden" }, { "name": "Show", "length": 0.3, "next": "Shown",
              "curves": [{ "property": "alpha", "keys": [[0, 0], [0.3, 1]] }] },
            { "name": "Shown", "loop": true, "length": 1 }],
            "transitions": [{ "from": "*", "to": "Show", "trigger": "Show" }] })");
    }
    ~BenchStory() {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    void Write(const std::string& relative, const std::string& bytes) const {
        std::filesystem::create_directories((dir / relative).parent_path());
        std::ofstream(dir / relative, std::ios::binary) << bytes;
    }
};

const BenchStory& Story() {
    static const BenchStory story;
    return story;
}

const TypeRegistry& Registry() {
    static const TypeRegistry registry = [] {
        TypeRegistry r;
        RegisterPlatformTypes(r);
        return r;
    }();
    return registry;
}

void BM_LoadScene2000(benchmark::State& state) {
    const BenchStory& story = Story();
    {
        StoryLoad probe = LoadStory(story.dir, Registry());
        if (probe.HasErrors()) {
            state.SkipWithError(probe.problems.front().Format().c_str());
            return;
        }
    }
    const uint64_t before = comicstage_bench::AllocationCount();
    for (auto _ : state) {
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
