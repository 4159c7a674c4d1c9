#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Canvas.h"
#include "platform/core/CheckContext.h"
#include "platform/core/Math.h"

namespace Platform {

class Engine;
class TypeRegistry;

// Limits on story JSON files: anything larger or deeper is refused before it is parsed.
inline constexpr std::uintmax_t kMaxStoryJsonBytes = 16u * 1024 * 1024;
inline constexpr int kMaxStoryJsonDepth = 64;  // nested objects and lists

// Limits on what a story may ask for.
inline constexpr uint64_t kMaxSceneObjects = 100000;  // objects in one scene, templates placed
inline constexpr int kMaxObjectDepth = 64;            // levels of objects, templates included
inline constexpr uint64_t kMaxAudioFileBytes = 64u * 1024 * 1024;
inline constexpr int kMaxCanvasSide = 8192;  // pixels on each side of the canvas (a frame's size)

// One problem found in a story: where it is and what is wrong.
struct Problem {
    std::string file;      // story-relative path ("scenes/chapter1.json"), or "story.json"
    std::string location;  // "line:column" for syntax errors, else a JSON pointer
                           // ("/objects/2/components/0/jumpTimes/1"); "" for whole-file problems
    std::string message;   // says what was expected and what was found; "did you mean ..."
    bool warning = false;
    bool note = false;         // information only (warning is then true as well: no error)
    std::string objectPath{};  // the names of the objects the pointer passes ("Phone/Screens")
    // "FILE: LOCATION (OBJECT PATH): MESSAGE" ("warning: " or "note: " before MESSAGE;
    // "FILE: MESSAGE" when the problem concerns the whole file).
    std::string Format() const;
};

namespace loader {
struct StoryData;
}

// A loaded and checked story: its settings and the scene data its builders instantiate from.
class Story {
  public:
    std::filesystem::path folder;
    std::string name, version, firstScene;
    Vec2 canvas{1080, 1920};
    // How the canvas goes on screens of other shapes, and the story-wide sprite filter.
    CanvasScaleMode scaleMode = CanvasScaleMode::Fit;
    Color letterbox = Color::Black();
    RectOffset safeArea;
    bool pixelArt = false;
    CanvasSettings Canvas() const { return {canvas, scaleMode, letterbox, safeArea, pixelArt}; }
    float fixedTimestep = 0.02f;
    std::vector<std::string> sceneNames;  // build order (scene index 0, 1, ...)
    // "resume": "launch": a start goes straight back to the reader's kept place; else the
    // story starts as usual and a menu offers Continue.
    bool resumeAtLaunch = false;
    std::vector<std::string> languages;  // "languages": the first is the default; may be empty

    // Puts the story into an engine: a builder per scene in engine.catalogue() (in build
    // order), the app version (AppServices), the fixed timestep, the canvas, and the data assets
    // (one shared object per file for the engine's life, created at install).
    void Install(Engine& engine) const;

  private:
    friend struct StoryLoaderAccess;
    std::shared_ptr<loader::StoryData> data_;
};

struct StoryLoad {
    std::shared_ptr<const Story> story;  // null when story.json itself could not be read
    std::vector<Problem> problems;       // every problem found, in file order
    bool HasErrors() const;              // any problem that is not a warning
    // What the load read: template files, and every file of the story it opened (story.json,
    // scenes, templates, assets, controllers, timelines, pictures, sounds, fonts).
    size_t templates = 0, files = 0;
};

// Appends "/" and `token` to a JSON pointer, with '~' written "~0" and '/' written "~1".
void AppendPointerToken(std::string& pointer, std::string_view token);

// How far a load checks the story's images. `Pixels` inflates each image's data as a decoder
// would (for the commands that draw, and `check`), on worker threads while the load goes on;
// `Chunks` reads only the chunks and their checksums (headless runs, which decode no pixel).
enum class ImageCheck { Pixels, Chunks };

// Loads and checks the whole story: every scene, template, controller, timeline, asset,
// sprite and clip it names. `check` prints the problems; `run`, `play`, `shot` refuse a story
// with errors.
// Story files read ahead on worker threads: the load starts reading its folder's files itself,
// and a caller with other work to do first (registering the types) can start it earlier and
// hand it over; what the load reports is the same either way.
// `images`: how the load will check the images (the data of each is checked ahead too when
// it inflates their pixels).
class StoryReadAhead;
std::shared_ptr<StoryReadAhead> ReadStoryAhead(const std::filesystem::path& folder,
                                               ImageCheck images);

StoryLoad LoadStory(const std::filesystem::path& folder, const TypeRegistry& registry,
                    ImageCheck images = ImageCheck::Pixels,
                    std::shared_ptr<StoryReadAhead> ahead = nullptr);

// Checks the bytes of one scene file as the only file of a story (scene "Scene", file
// "scene.json"): every file it names is missing. For fuzzing the loader without a folder.
std::vector<Problem> CheckSceneBytes(std::string_view bytes, const TypeRegistry& registry);

}  // namespace Platform
