#pragma once
// A generated story for benchmarks: one scene of `groups` roots with `perGroup` children each,
// every engine component appearing, mixed (images, texts, buttons, layout groups, scroll
// views, input fields, drop-downs, animators, looping timelines, audio, particles, bodies and
// colliders, page curls). The folder is written on construction and removed on destruction.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

// The loader tests' generated media files: whole PNGs and WAVs that check accepts.
#include "tests/platform/story/StoryFixture.h"

namespace comicstage_bench {

// The components of item i of a group (every engine component appears, mixed). When `busy`,
// the animators play a looping curve and the timelines loop on, switching the next item on
// and off, so that part of the scene has work every frame; otherwise they settle (the
// animators wait for a trigger, the timelines pause after a second).
inline std::string Components(const std::string& group, int i, int perGroup, bool busy) {
    const std::string self = group + "Item" + std::to_string(i);
    const std::string next = group + "Item" + std::to_string((i + 1) % perGroup);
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
            return busy
                       ? R"({ "type": "Animator", "controller": "anim/bob.json", "speed": 1.5 })"
                       : R"({ "type": "Animator", "controller": "anim/bubble.json", "speed": 1.5 })";
        case 7:
            if (busy)
                return R"({ "type": "Timeline", "wrapMode": "Loop", "timeline": { "duration": 4, "tracks": [
                { "type": "activation", "object": { "ref": ")" +
                       next + R"(" }, "clips": [[0, 2]] } ] } })";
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

// The children of a group: perGroup items, paths in references prefixed by `group`.
inline std::string Items(const std::string& group, int perGroup, bool busy) {
    std::string s;
    for (int i = 0; i < perGroup; ++i) {
        s += std::string(i ? ",\n  " : "\n  ") + R"({ "name": "Item)" + std::to_string(i) +
             R"(", "rect": { "x": )" + std::to_string(i * 3) +
             R"(, "y": 10, "w": 100, "h": 40 }, "z": 1, "scale": [1, 1, 1], "components": [)" +
             Components(group, i, perGroup, busy) + "] }";
    }
    return s;
}

// The scene: `groups` roots written out in full, or (templated) placed from one template file.
inline std::string SceneJson(int groups, int perGroup, bool templated, bool busy) {
    std::string s = "{ \"objects\": [\n";
    for (int g = 0; g < groups; ++g) {
        const std::string name = "Group" + std::to_string(g);
        if (templated) {
            s += std::string(g ? ",\n" : "") + R"({"template":"templates/group.json","name":")" +
                 name + R"("})";
            continue;
        }
        s += std::string(g ? ",\n" : "") + R"({ "name": ")" + name +
             R"(", "rect": { "x": 540, "y": 960, "w": 1080, "h": 1920 }, "children": [)" +
             Items(name + "/", perGroup, busy) + "] }";
    }
    return s + "\n] }\n";
}

// The story folder, written once and removed at exit.
struct BenchStory {
    std::filesystem::path dir;
    std::string sceneBytes;
    // `groups` roots of `perGroup` children each.
    // With `templated` the groups are instances of one template (a scene of 100,000 objects
    // written out in full would pass the loader's file size limit); `busy` as in Components.
    BenchStory(const std::string& name, int groups, int perGroup, bool templated = false,
               bool busy = false) {
        dir = std::filesystem::temp_directory_path() /
              ("comicstage-" + name + "-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        sceneBytes = SceneJson(groups, perGroup, templated, busy);
        if (templated)
            Write(
                "templates/group.json",
                R"({ "name": "Group", "rect": { "x": 540, "y": 960, "w": 1080, "h": 1920 }, "children": [)" +
                    Items("", perGroup, busy) + "] }");
        Write(
            "story.json",
            R"({ "name": "Bench", "version": "1", "firstScene": "Main", "scenes": { "Main": "scenes/main.json" } })");
        Write("scenes/main.json", sceneBytes);
        Write("art/panel.png", story_test::PngBytes(256, 128));
        Write("audio/click.wav", story_test::WavBytes(800));
        Write("anim/bubble.json", R"({ "defaultState": "Hidden", "states": [
            { "name": "Hidden" }, { "name": "Show", "length": 0.3, "next": "Shown",
              "curves": [{ "property": "alpha", "keys": [[0, 0], [0.3, 1]] }] },
            { "name": "Shown", "loop": true, "length": 1 }],
            "transitions": [{ "from": "*", "to": "Show", "trigger": "Show" }] })");
        Write("anim/bob.json", R"({ "defaultState": "Bob", "states": [
            { "name": "Bob", "loop": true, "length": 2,
              "curves": [{ "property": "y", "keys": [[0, 10], [1, 14], [2, 10]] }] }] })");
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

}  // namespace comicstage_bench
