// Inside the story loader: the checked contents of a story's files, kept for building scenes,
// and the session that loads, checks and builds them. Not part of the engine's interface.
#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/CheckContext.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Value.h"
#include "platform/story/BackgroundChecks.h"
#include "platform/story/StoryLoader.h"
#include "platform/story/StoryReadAhead.h"

namespace Platform {

class Component;
class DataAsset;
class Engine;
class GameObject;
class Object;
class TypeRegistry;
struct FieldInfo;
struct OperationInfo;
struct PersistentCall;
struct TypeDesc;
struct TypeInfo;

namespace loader {

using Json = nlohmann::json;

// A place in a JSON file, kept on the stack while the loader walks the file and turned into
// a JSON pointer only when a problem is reported there. The root is a default Where.
struct Where {
    const Where* parent = nullptr;
    std::string_view key;
    size_t index = 0;
    bool isIndex = false;
    Where Key(std::string_view k) const { return {this, k, 0, false}; }
    Where At(size_t i) const { return {this, {}, i, true}; }
    std::string Pointer() const;
};

// Problems in discovery order, each reported once.
class ProblemList {
  public:
    void Add(Problem problem);
    std::vector<Problem> problems;

  private:
    std::unordered_set<std::string> seen_;
};

struct FieldSpec {
    const FieldInfo* field = nullptr;
    const Json* value = nullptr;
};

struct ComponentSpec {
    const TypeInfo* type = nullptr;  // null: unknown type (reported)
    uint32_t index = 0;              // in the object's "components"
    int8_t enabled = -1;             // -1: not given
    std::vector<FieldSpec> fields;
};

struct ObjectFile;

// One object of a scene or template file, or a template placed there.
struct ObjectSpec {
    std::string name;
    uint32_t index = 0;                 // in the parent's "children" (or the scene's "objects")
    const ObjectFile* templ = nullptr;  // a placement of this template (valid ones only)
    bool active = true;
    bool activeGiven = false;
    int layer = 0;
    float rect[4] = {0, 0, 0, 0};  // x, y, w, h
    uint8_t rectGiven = 0;         // bit i: rect[i] was given
    float z = 0, rotation = 0;
    Vec3 scale{1, 1, 1};
    std::vector<ComponentSpec> components;
    std::vector<ObjectSpec> children;
};

// A scene file ({"objects": [...]}) or a template file (one object).
struct ObjectFile {
    std::string path;
    bool isTemplate = false;
    Json doc;
    bool readable = false;         // parsed
    bool compiling = false;        // on the stack of templates being read (cycle detection)
    bool buildable = false;        // within the object and depth limits
    mutable bool checked = false;  // a template: built while loading at least once (its media
                                   // then ready for run-time instances)
    bool loaded = false;           // a template: its load is over (read and compiled, or failed)
    std::vector<ObjectSpec> roots;
    uint64_t count = 0;  // objects once templates are placed (saturating)
    int depth = 0;       // levels of objects, templates included
};

struct AssetFile {
    std::string path;
    Json doc;
    const TypeInfo* type = nullptr;
    std::vector<FieldSpec> fields;
};

struct ImageFile {
    std::string error;  // why it cannot be used; empty when it can
    int width = 0, height = 0;
    std::string absolutePath;
    // While its pixels are checked on a worker: the check's number, and every place that
    // names the image meanwhile (file, JSON pointer), where a failed check is reported.
    std::optional<size_t> pixelCheck;
    std::vector<std::pair<std::string, std::string>> namedAt;
};

// What a file reference came to: the value, or why the reference fails (said at every place
// that names it; problems inside the file are reported once, in the file).
template <class T>
struct Loaded {
    T value{};
    std::string error;
};

// While a load compiles its scenes on one thread and builds them for its checks on another,
// each scene as soon as it is compiled: what the two threads share. The compiling thread says
// when the scene names are known, hands over each scene in order and says when it is done;
// the building thread waits for each in turn, and for the end of the compile wherever a
// build needs a file that a scene still to be compiled may load first.
class CompileHandoff {
  public:
    // Compiling thread.
    void Start(std::string firstScene);
    void Add(std::vector<ObjectFile*>& scenes, ObjectFile* scene);
    void Finish();
    // Building thread. The first scene once the names are known (nothing when the compile
    // ended before any); the scene at `index` once compiled (false when there is none).
    std::optional<std::string> WaitStart();
    bool WaitScene(const std::vector<ObjectFile*>& scenes, size_t index, ObjectFile** scene);
    void WaitFinish();
    bool Finished();

    // Held while touching the template files and the files' failures, which both threads
    // reach (LockFiles).
    std::mutex files;

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<std::string> firstScene_;
    size_t scenes_ = 0;  // handed over
    bool finished_ = false;
};

// Everything loaded for a story; shared by the story and the builders it installs.
struct StoryData {
    const TypeRegistry* registry = nullptr;
    std::filesystem::path folder;
    std::optional<std::filesystem::path> resolvedFolder;  // its links resolved, once a load
    bool noFiles = false;  // a scene checked from bytes: no other file exists
    ImageCheck imageCheck = ImageCheck::Pixels;
    // The pixel checks of the load under way (none once it has ended).
    std::unique_ptr<BackgroundChecks> imageChecks;
    // The story files read ahead for the load under way (none once it has ended).
    std::shared_ptr<StoryReadAhead> readAhead;
    // While the load's scenes are built for its checks as they are compiled.
    CompileHandoff* handoff = nullptr;
    std::vector<std::string> sceneNames;
    std::vector<ObjectFile*> scenes;  // by build index; null when the scene file failed

    std::map<std::string, std::unique_ptr<ObjectFile>, std::less<>> sceneFiles, templateFiles;
    std::map<std::string, std::unique_ptr<AssetFile>, std::less<>> assetFiles;
    std::map<std::string, std::unique_ptr<Json>, std::less<>> timelineFiles;
    std::map<std::string, AnimatorControllerPtr, std::less<>> controllerFiles;
    std::map<const Json*, AnimatorControllerPtr> inlineControllers;
    std::map<std::string, std::string, std::less<>> fileErrors;  // reference-level failures
    std::map<std::string, ImageFile, std::less<>> images;
    std::map<std::string, SpritePtr, std::less<>> sprites;  // by path and part
    std::map<std::string, Loaded<AudioClipPtr>, std::less<>> clips;
    std::map<std::string, Loaded<FontPtr>, std::less<>> fonts;
    // The story's languages (the first is the default) and a string table for each.
    std::vector<std::string> languages;
    std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>> strings;
    std::set<std::string, std::less<>> keysWarned;  // "LANG KEY", warned once
};

// What one engine holds of an installed story: its data assets and shared templates.
struct EngineState : std::enable_shared_from_this<EngineState> {
    Engine* engine = nullptr;
    std::shared_ptr<StoryData> data;
    std::map<const AssetFile*, DataAsset*> assets;
    std::map<const ObjectFile*, TemplatePtr> templates;
};

// Where references resolve: the roots of a scene, or the root of a template instance.
struct Scope {
    const std::vector<GameObject*>* roots = nullptr;
    GameObject* root = nullptr;
    const std::string* file = nullptr;  // the scene or template file
};

// The objects and components of one build, in walk order.
struct Instance {
    std::vector<GameObject*> objects;
    std::vector<Component*> components;
    std::vector<GameObject*> roots;  // a scene's root objects
};

class StoryCalls;

// Loads, checks and builds. At load time (problems given) it reads the files the story names
// and reports every problem; at run time it only builds from what was loaded.
class Session {
  public:
    Session(StoryData& storyData, EngineState& engineState, ProblemList* problemList)
        : data(storyData), state(engineState), problems(problemList) {}

    StoryData& data;
    EngineState& state;
    ProblemList* problems;             // null: a run-time build
    StoryCalls* calls = nullptr;       // load time: gathers the calls of every build
    CheckContext::Shared checkShared;  // what the load-time checks of one build share
    // Builds for the checks while the scenes are still compiled on another thread.
    bool buildsWhileCompiled = false;

    bool Loading() const { return problems != nullptr; }
    const TypeRegistry& registry() const { return *data.registry; }
    void Error(const std::string& file, const Where& at, std::string message);
    // A text given as {"key": KEY}: the chosen language's, else the first language's. When
    // checking, warns of each language without it; a key no language has is an error.
    std::optional<std::string> Localized(const Json& v, const std::string& file, const Where& at);
    void Warning(const std::string& file, const Where& at, std::string message);
    void FileError(const std::string& file, std::string message);

    // ---- files (StoryFiles.cpp) ----
    // The story-relative path a value names (normalised), or nothing with a problem there.
    std::optional<std::string> PathOf(const Json& value, const std::string& file, const Where& at);
    // Reads a JSON file named at (file, at); nothing when it cannot be read (reported).
    std::optional<Json> ReadJson(const std::string& path, const std::string& file, const Where& at);
    ObjectFile* LoadScene(const std::string& path, const std::string& file, const Where& at);
    ObjectFile* LoadTemplate(const std::string& path, const std::string& file, const Where& at);
    AssetFile* LoadAsset(const std::string& path, const std::string& file, const Where& at);
    const Json* LoadTimelineFile(const std::string& path, const std::string& file, const Where& at);
    AnimatorControllerPtr ControllerOf(const Json& value, const std::string& file, const Where& at);
    SpritePtr SpriteOf(const Json& value, const std::string& file, const Where& at);
    AudioClipPtr ClipOf(const Json& value, const std::string& file, const Where& at);
    FontPtr FontOf(const Json& value, const std::string& file, const Where& at);
    // { "regular": PATH, "bold": PATH, "italic": PATH, "boldItalic": PATH }
    FontPtr FontFamilyOf(const Json& value, const std::string& file, const Where& at);

    // ---- objects (StoryFiles.cpp) ----
    void CompileObjectFile(ObjectFile& f);
    void CompileAsset(AssetFile& a);
    std::vector<FieldSpec> CompileFields(const TypeInfo& type, const Json& object,
                                         const std::string& file, const Where& at,
                                         std::initializer_list<std::string_view> reserved);

    // ---- building (StoryBuild.cpp) ----
    // A scene's objects as roots of the scene being built.
    void BuildScene(const ObjectFile& scene, Instance& out);
    // A template's objects under parent (a root when null); the instance's root.
    GameObject* BuildTemplate(const ObjectFile& templ, GameObject* parent, Instance& out);
    // Runs the components' load-time checks on a build (load time only).
    void CheckScene(const ObjectFile& scene, const Instance& in);
    void CheckTemplate(const ObjectFile& templ, const Instance& in);
    DataAsset* AssetObject(const AssetFile& asset);
    TemplatePtr SharedTemplate(const ObjectFile& templ);

    // ---- values (StoryValues.cpp) ----
    // Sets the value at addr (of type d) from JSON; false when it did not fit (reported).
    bool Apply(const TypeDesc& d, void* addr, const Json& v, const Scope* scope,
               const std::string& file, const Where& at, const FieldInfo* field);
    void ApplyFields(const TypeInfo& type, void* self, const std::vector<FieldSpec>& fields,
                     const Scope* scope, const std::string& file, const Where& at);
    GameObject* ResolveObject(const Json& ref, const Scope* scope, const std::string& file,
                              const Where& at);
    // One scene-data call (event, signal); false when it does not fit (reported).
    bool Call(const Json& v, ArgKind eventArg, const Scope* scope, const std::string& file,
              const Where& at, PersistentCall& out);
    TimelineAssetPtr TimelineOf(const Json& v, const Scope* scope, const std::string& file,
                                const Where& at);

    // The first of `count` siblings (child(i)) named `name`, through an index kept for the
    // build (the list is named by its parent or its roots).
    template <class Child>
    GameObject* ChildNamed(const void* list, size_t count, Child&& child, std::string_view name);

  private:
    void CreateAsset(const AssetFile& asset);
    std::unordered_map<const void*, std::unordered_map<std::string_view, GameObject*>> names_;
    std::vector<const ObjectFile*> templateStack_;  // templates being read, outermost first
    std::vector<const AssetFile*> pendingAssets_;   // created, fields not yet set
    bool settingAssets_ = false;
};

template <class Child>
GameObject* Session::ChildNamed(const void* list, size_t count, Child&& child,
                                std::string_view name) {
    auto [it, fresh] = names_.try_emplace(list);
    auto& index = it->second;
    if (fresh) {
        index.reserve(count);
        for (size_t i = 0; i < count; ++i) {
            GameObject* c = child(i);
            index.emplace(c->Name(), c);  // the first of a shared name stays
        }
    }
    auto found = index.find(name);
    return found == index.end() ? nullptr : found->second;
}

// The lock on what both threads of a load may reach while its scenes are built as they are
// compiled (StoryData::handoff); no lock otherwise.
std::unique_lock<std::mutex> LockFiles(StoryData& data);
// Reads up to `limit` bytes of a file.
std::optional<std::string> ReadBytes(const std::filesystem::path& path, uint64_t limit);
// Why an image file's data cannot be used ("" when it can), read whole as a decoder reads
// it: with its pixels inflated, or (`inflate` false) only its chunks and their checksums.
std::string ImageDataProblem(const std::filesystem::path& located, const std::string& path,
                             bool inflate);
// Takes the results of the image pixel checks still running: each image that failed gets its
// error, reported at every place that named it. Nothing when no checks ran.
void FinishImageChecks(StoryData& data, ProblemList& problems);
// "the string 'abc'", "the number 1.5", "a list", ...: what a message says was found.
std::string Found(const Json& v);
// 'name' in quotes for a message, cut after 60 characters.
std::string Quoted(std::string_view s);
// The list at object[key]; null when absent, or not a list (reported at (file, at)).
const Json* ListField(Session& s, const Json& object, std::string_view key, const std::string& file,
                      const Where& at);
// " (did you mean 'X'?)" or "".
std::string DidYouMean(std::string_view name, const std::vector<std::string>& candidates);
// A number as a message writes it.
std::string NumberText(double v);
// "#RRGGBB" or "#RRGGBBAA"; none when s is neither.
std::optional<Color> ParseHexColor(const std::string& s);
// Whether v is a number; integral tells whether it is a whole number.
bool IsWholeNumber(const Json& v);
// The values of `names` in a JSON object (null where absent), found in one walk of its keys
// instead of a lookup each; `others` counts the keys that are none of the names.
template <size_t N>
struct KeysFound {
    std::array<const Json*, N> at{};
    size_t others = 0;
};
template <size_t N>
KeysFound<N> FindKeys(const Json& object, const std::array<std::string_view, N>& names) {
    KeysFound<N> out;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const std::string& key = it.key();
        size_t i = 0;
        while (i < N && names[i] != key) ++i;
        if (i < N)
            out.at[i] = &*it;
        else
            ++out.others;
    }
    return out;
}
// Reports keys of an object that are not among `known`; true when there were none.
bool CheckKeys(Session& s, const Json& object, std::initializer_list<std::string_view> known,
               const std::string& file, const Where& at, std::string_view what);

}  // namespace loader
}  // namespace Platform
