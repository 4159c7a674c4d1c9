/*
 * Loads a story folder into a Story and reports what is wrong with it as Problems. LoadStory
 * parses story.json, lets the Read functions fill the Story and the shared StoryData, and has
 * CheckBuilds construct the scenes and templates in a throwaway engine. Compiling and check
 * building may run on two threads, with CompileHandoff passing scenes from one to the other in
 * order. Problems are collected through the sessions, then sorted and given object names at the
 * end. Story::Install later registers the same compiled data with a real engine, so StoryData has
 * to outlive the load.
 */
#include "platform/story/StoryLoader.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <system_error>
#include <thread>

#include "platform/core/Engine.h"
#include "platform/core/Trace.h"
#include "platform/core/TypeRegistry.h"
#include "platform/services/AppServices.h"
#include "platform/story/HelperThread.h"
#include "platform/story/StoryCalls.h"
#include "platform/story/StoryJson.h"
#include "platform/story/StorySession.h"

namespace Platform {

using loader::Json;
using loader::ObjectFile;
using loader::Where;

// Gives for example "scenes/a.json: /objects/0 (Phone): warning: TEXT". The object path is printed
// inside the location part, so it is left out when there is no location.
std::string Problem::Format() const {
    // File names and messages quote story data: written terminal-safe, as trace lines are.
    std::string out;
    AppendTerminalSafe(out, file);
    out += ": ";
    if (!location.empty()) {
        AppendTerminalSafe(out, location);
        if (!objectPath.empty()) {
            out += " (";
            AppendTerminalSafe(out, objectPath);
            out += ")";
        }
        out += ": ";
    }
    // A note takes precedence over a warning, and a problem with neither flag gets no label, which
    // is how an error looks.
    if (note)
        out += "note: ";
    else if (warning)
        out += "warning: ";
    AppendTerminalSafe(out, message);
    return out;
}

// Looks at the warning flag alone: a note counts as an error here unless its warning flag is set
// too.
bool StoryLoad::HasErrors() const {
    return std::any_of(problems.begin(), problems.end(),
                       [](const Problem& p) { return !p.warning; });
}

// The loader's way to a Story's data_ from outside the class; LoadStory uses it to attach the
// StoryData that Story::Install reads later.
struct StoryLoaderAccess {
    static std::shared_ptr<loader::StoryData>& Data(Story& s) { return s.data_; }
};

namespace {

// The engine that builds scenes for checking: the build it opens is never ended, so nothing
// built in it gets a creation callback, and it is torn down without callbacks. The engine that
// was current before stays current afterwards.
class CheckBuild {
  public:
    // previous_ is declared before engine_, so it is initialised first and holds the engine that
    // was current before the new one is constructed. Reordering the members would lose that
    // guarantee.
    CheckBuild(const TypeRegistry& registry, std::shared_ptr<loader::StoryData> data)
        : previous_(Engine::CurrentOrNull()), engine_(std::make_unique<Engine>(registry)) {
        state_ = std::make_shared<loader::EngineState>();
        state_->engine = engine_.get();
        state_->data = std::move(data);
        engine_->BeginBuild();
    }
    // The state goes first because it holds a plain pointer to the engine. The previous engine is
    // put back last, so that nothing done while the engine is torn down can overwrite it.
    ~CheckBuild() {
        state_.reset();
        engine_.reset();
        detail::currentEngine = previous_;
    }
    Engine& engine() { return *engine_; }
    loader::EngineState& state() { return *state_; }

  private:
    Engine* previous_;
    std::unique_ptr<Engine> engine_;
    std::shared_ptr<loader::EngineState> state_;
};

// Problems of one file in the order of their places in it (indices by number); the files in
// the order they were first reported. Syntax errors ("line:column") come first, in the order
// found.
void SortProblems(std::vector<Problem>& problems) {
    // The segments are views into the problems' own location strings, so the problems must not be
    // moved or changed until the sort has finished with the keys.
    struct Key {
        size_t file;
        std::vector<std::string_view> segments;
        bool pointer;
    };
    std::vector<std::string> files;
    std::vector<Key> keys;
    keys.reserve(problems.size());
    for (const Problem& p : problems) {
        auto f = std::find(files.begin(), files.end(), p.file);
        if (f == files.end()) f = files.insert(files.end(), p.file);
        // An empty location counts as a pointer without segments: a problem of the whole file
        // comes after that file's syntax errors and before those with a place inside it.
        Key k{
            static_cast<size_t>(f - files.begin()), {}, p.location.empty() || p.location[0] == '/'};
        std::string_view rest(p.location);
        // Each round drops the leading '/' and cuts up to the next one: "/objects/10/name" gives
        // "objects", "10", "name". A "line:column" location skips the loop and has no segments.
        while (k.pointer && !rest.empty()) {
            rest.remove_prefix(1);
            const size_t next = rest.find('/');
            k.segments.push_back(rest.substr(0, next));
            rest = next == std::string_view::npos ? std::string_view() : rest.substr(next);
        }
        keys.push_back(std::move(k));
    }
    // Reads a segment as an index, or gives nothing when it has a character other than a digit.
    // Eighteen digits fit in 64 bits with room to spare, so the multiplication cannot overflow;
    // anything longer is compared as text.
    auto number = [](std::string_view s) -> std::optional<uint64_t> {
        if (s.empty() || s.size() > 18) return std::nullopt;
        uint64_t n = 0;
        for (char c : s) {
            if (c < '0' || c > '9') return std::nullopt;
            n = n * 10 + static_cast<uint64_t>(c - '0');
        }
        return n;
    };
    std::vector<size_t> order(problems.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Sorts indices instead of problems, since the keys are looked up by original position.
    // Numbers are compared by value, so "/objects/2" comes before "/objects/10", which plain text
    // order would reverse.
    std::stable_sort(order.begin(), order.end(), [&](size_t ia, size_t ib) {
        const Key &a = keys[ia], &b = keys[ib];
        if (a.file != b.file) return a.file < b.file;
        if (a.pointer != b.pointer) return !a.pointer;
        // Two syntax errors of one file compare as equal, and the stable sort then leaves them in
        // the order found.
        if (!a.pointer) return false;
        for (size_t i = 0; i < a.segments.size() && i < b.segments.size(); ++i) {
            if (a.segments[i] == b.segments[i]) continue;
            auto na = number(a.segments[i]), nb = number(b.segments[i]);
            if (na && nb) return *na < *nb;
            return a.segments[i] < b.segments[i];
        }
        // When one pointer is the start of the other, the shorter goes first: a problem of
        // "/objects/2" precedes one of "/objects/2/name".
        return a.segments.size() < b.segments.size();
    });
    std::vector<Problem> sorted;
    sorted.reserve(problems.size());
    // The keys' views dangle from here on, as the strings they point into are moved away; nothing
    // may use the keys after this loop.
    for (size_t i : order) sorted.push_back(std::move(problems[i]));
    problems = std::move(sorted);
}

// Names the objects a problem's JSON pointer passes through in a scene or template file
// ("/objects/6/children/0" is "Phone/Screens"), so the author finds the object by name.
void NameObjectPaths(const std::filesystem::path& folder, std::vector<Problem>& problems) {
    // Parsed files by path, so a file with many problems is read again just once. A file that does
    // not parse is kept as an empty value and is not retried.
    std::map<std::string, std::optional<Json>> files;
    for (Problem& p : problems) {
        // Skips story.json, which holds no objects, and locations that are not JSON pointers, such
        // as a syntax error's "line:column".
        if (p.file == "story.json" || p.location.empty() || p.location[0] != '/') continue;
        auto it = files.find(p.file);
        if (it == files.end())
            it = files.emplace(p.file, ReadStoryJson(folder, p.file).value).first;
        if (!it->second || !it->second->is_object()) continue;
        const Json* at = &*it->second;
        std::vector<std::string> segments;
        // Splits the pointer at its slashes, starting after the first: "/objects/6/children/0"
        // becomes "objects", "6", "children", "0".
        for (size_t start = 1; start <= p.location.size();) {
            size_t end = p.location.find('/', start);
            if (end == std::string::npos) end = p.location.size();
            segments.push_back(p.location.substr(start, end - start));
            start = end + 1;
        }
        // A template file's root is the object itself.
        std::string path;
        const bool isTemplate = !at->contains("objects");
        if (isTemplate && at->contains("name") && (*at)["name"].is_string())
            path = (*at)["name"].get<std::string>();
        // Walks the pointer in pairs of list name and index, and stops at the first pair that does
        // not lead to an object. With "/objects/6/components/1" the path is therefore that of
        // object 6, the nearest object around the problem.
        for (size_t i = 0; i + 1 < segments.size(); i += 2) {
            const std::string& key = segments[i];
            // "objects" is accepted only as the first step of a scene file; below that, and from a
            // template's root, the way down is through "children".
            if ((key != "objects" || i != 0 || isTemplate) && key != "children") break;
            const auto list = at->find(key);
            if (list == at->end() || !list->is_array()) break;
            char* end = nullptr;
            const unsigned long n = std::strtoul(segments[i + 1].c_str(), &end, 10);
            // The index must be a whole number within the list and lead to an object. The pointer
            // may come from a file that has changed since, so it is checked against what was read
            // now.
            if (*end != '\0' || n >= list->size() || !(*list)[n].is_object()) break;
            at = &(*list)[n];
            const auto name = at->find("name");
            // An object without a name is shown by its index, so the path might read "Phone/#0".
            const std::string step = name != at->end() && name->is_string()
                                         ? name->get<std::string>()
                                         : "#" + segments[i + 1];
            path += (path.empty() ? "" : "/") + step;
        }
        if (!path.empty()) p.objectPath = std::move(path);
    }
}

// Builds every buildable scene for checking, then every template not yet built that way;
// then the story-wide checks of who calls what (a singleton is taken from the first scene
// that has one, `firstScene` before the others). While the scenes are still compiled
// (StoryData::handoff), each is built once it is handed over.
void CheckBuilds(loader::Session& s, CheckBuild& check, std::string firstScene) {
    // Taken once at the start: the pointer must be set before this function runs on its own
    // thread, and decides for the whole call whether scenes are waited for or simply walked
    // through.
    loader::CompileHandoff* handoff = s.data.handoff;
    if (handoff)
        if (auto first = handoff->WaitStart()) firstScene = std::move(*first);
    loader::StoryCalls calls(s.registry(), s.data.sceneNames);
    s.calls = &calls;
    // Has no bound of its own, because with a handoff the number of scenes is not known yet.
    // WaitScene ends it once the compile is finished and the index is past the last scene.
    for (size_t i = 0;; ++i) {
        ObjectFile* scene = nullptr;
        if (handoff) {
            if (!handoff->WaitScene(s.data.scenes, i, &scene)) break;
        } else {
            if (i >= s.data.scenes.size()) break;
            scene = s.data.scenes[i];
        }
        // A scene that failed to load is a null entry. It is skipped but still takes up its index,
        // which keeps scenes and sceneNames in step.
        if (!scene || !scene->buildable) continue;
        check.engine().NewScene(s.data.sceneNames[i]);
        // The first scene gets -1 and so ranks before every index. If it is the third of three
        // scenes, the ranks are 0, 1 and -1.
        calls.BeginBuild(s.data.sceneNames[i] == firstScene ? -1 : static_cast<int>(i));
        loader::Instance in;
        s.BuildScene(*scene, in);
        s.CheckScene(*scene, in);
        calls.EndBuild();
    }
    // From here the scene list and the template map are read without the handoff's lock, which is
    // allowed only when the compiling thread has stopped adding to them.
    if (handoff) handoff->WaitFinish();
    // One past the last scene index, so the templates built below rank after all scenes: with
    // three scenes they get 3.
    const int scenes = static_cast<int>(s.data.scenes.size());
    // Templates named only by a field or event argument (made at run time) are built here:
    // their files are checked and their media loaded as for placed ones. Building one may
    // name more.
    for (;;) {
        // The search starts over after each build, because a build may add templates to the map
        // being walked. The loop ends when no buildable template is left unchecked.
        ObjectFile* next = nullptr;
        for (auto& [path, t] : s.data.templateFiles)
            if (!t->checked && t->buildable) {
                next = t.get();
                break;
            }
        if (!next) break;
        // Set before the build, so that a template is taken up here once at most, even if building
        // it leads back to itself.
        next->checked = true;
        check.engine().NewScene(next->path);
        calls.BeginBuild(scenes);
        loader::Instance in;
        s.BuildTemplate(*next, nullptr, in);
        s.CheckTemplate(*next, in);
        calls.EndBuild();
    }
    // The session outlives this local object, so the pointer to it must not stay behind.
    s.calls = nullptr;
    if (s.problems) calls.Report(*s.problems);
}

// Gives nothing for a missing key or a value of another type, and reports either one. A missing
// key has no place in the file to point at, so that error is given for the file as a whole.
std::optional<std::string> StringField(loader::Session& s, const Json& doc, std::string_view key,
                                       const Where& root) {
    const std::string file = "story.json";
    auto it = doc.find(key);
    if (it == doc.end()) {
        s.FileError(file, "expected \"" + std::string(key) + "\" (a string), found none");
        return std::nullopt;
    }
    if (!it->is_string()) {
        s.Error(file, root.Key(it.key()), "expected a string, found " + loader::Found(*it));
        return std::nullopt;
    }
    return it->get<std::string>();
}

// The order of the scenes as written: the parsed document keeps keys sorted.
std::vector<std::string> SceneOrder(const std::filesystem::path& folder, const Json& scenes) {
    // Reads story.json a second time with a parser that keeps key order, and takes over only the
    // names that the first parse has too.
    std::vector<std::string> order;
    auto path = ResolveStoryPath(folder, "story.json", nullptr);
    if (path) {
        std::ifstream in(*path, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) bytes.erase(0, 3);
        // The file passed the size and depth checks already.
        auto ordered = nlohmann::ordered_json::parse(bytes, nullptr, false, true);
        // Parsing was asked not to throw, so a failure shows up as a discarded value and leaves
        // the order empty for the fallback below.
        if (!ordered.is_discarded() && ordered.is_object()) {
            auto it = ordered.find("scenes");
            if (it != ordered.end() && it->is_object())
                for (auto& [name, file] : it->items())
                    if (scenes.contains(name)) order.push_back(name);
        }
    }
    // If the second read does not account for every scene, for instance because the file changed
    // in between, the sorted order of the first parse is used, so that no scene is dropped.
    if (order.size() != scenes.size()) {
        order.clear();
        for (auto& [name, file] : scenes.items()) order.push_back(name);
    }
    return order;
}

// The canvas's scale mode, letterbox colour and safe area.
void ReadCanvasLook(loader::Session& s, const Json& canvas, const std::string& file,
                    const Where& at, Story& story) {
    // The three settings are optional and independent of each other: one that is absent or refused
    // leaves the story's value as it was.
    if (auto v = canvas.find("scaleMode"); v != canvas.end()) {
        if (*v == "fit")
            story.scaleMode = CanvasScaleMode::Fit;
        else if (*v == "expand")
            story.scaleMode = CanvasScaleMode::Expand;
        else if (*v == "fill")
            story.scaleMode = CanvasScaleMode::Fill;
        else
            s.Error(file, at.Key("scaleMode"),
                    "expected a scale mode \"fit\", \"expand\" or \"fill\", found " +
                        loader::Found(*v));
    }
    if (auto v = canvas.find("letterbox"); v != canvas.end()) {
        // Stays empty both for a value that is not a string and for a string that is not a colour,
        // so the two cases share one error.
        std::optional<Color> c;
        if (v->is_string()) c = loader::ParseHexColor(v->get<std::string>());
        if (c)
            story.letterbox = *c;
        else
            s.Error(file, at.Key("letterbox"),
                    "expected a colour \"#RRGGBB\", found " + loader::Found(*v));
    }
    if (auto v = canvas.find("safeArea"); v != canvas.end()) {
        const bool ok =
            v->is_array() && v->size() == 4 && std::all_of(v->begin(), v->end(), [](const Json& e) {
                // The type is tested first because get<double> throws on a string.
                return e.is_number() && e.get<double>() >= 0 && e.get<double>() <= 1e5;
            });
        // The file's order is left, bottom, right, top, while the story takes left, right, top,
        // bottom: [10, 20, 30, 40] is stored as {10, 30, 40, 20}.
        if (ok)
            story.safeArea = {(*v)[0].get<float>(), (*v)[2].get<float>(), (*v)[3].get<float>(),
                              (*v)[1].get<float>()};
        else
            s.Error(file, at.Key("safeArea"),
                    "expected a safe area [left, bottom, right, top] (pixels, 0 or more), "
                    "found " +
                        loader::Found(*v));
    }
}

// "languages": ["en", "fr"]: the first is the default; each has strings/LANG.json, an
// object of KEY: TEXT.
void ReadLanguages(loader::Session& s, Story& story, const Json& list) {
    const std::string file = "story.json";
    const Where root;
    const Where at = root.Key("languages");
    if (!list.is_array() || list.empty()) {
        s.Error(file, at,
                "expected a list of languages [\"en\", ...], found " + loader::Found(list));
        return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& l = list[i];
        // The code becomes part of a file name, so the characters are limited: with no '/' or '.'
        // allowed, "../x" is refused and the path stays below "strings/".
        const bool name = l.is_string() && !l.get_ref<const std::string&>().empty() &&
                          l.get_ref<const std::string&>().size() <= 32 &&
                          std::all_of(l.get_ref<const std::string&>().begin(),
                                      l.get_ref<const std::string&>().end(), [](char c) {
                                          // The cast matters: isalnum is undefined for negative
                                          // values, which a plain char can have for bytes above
                                          // 127.
                                          return std::isalnum(static_cast<unsigned char>(c)) ||
                                                 c == '-' || c == '_';
                                      });
        if (!name) {
            s.Error(
                file, at.At(i),
                "expected a language code (letters, digits, '-', '_'), found " + loader::Found(l));
            continue;
        }
        const std::string lang = l.get<std::string>();
        // A repeated language is passed over without an error, and its table is not read twice.
        if (std::find(story.languages.begin(), story.languages.end(), lang) !=
            story.languages.end())
            continue;
        // The language is entered before its table is read, so it stays in the list, with an empty
        // table, even when the file is missing or broken.
        story.languages.push_back(lang);
        s.data.languages.push_back(lang);
        const std::string tableFile = "strings/" + lang + ".json";
        JsonFile table = ReadStoryJson(s.data.folder, tableFile,
                                       s.data.resolvedFolder ? &*s.data.resolvedFolder : nullptr);
        for (Problem& p : table.problems)
            if (s.problems) s.problems->Add(std::move(p));
        auto& strings = s.data.strings[lang];
        if (!table.value) continue;
        if (!table.value->is_object()) {
            s.FileError(tableFile, "expected the texts { KEY: TEXT, ... }, found " +
                                       loader::Found(*table.value));
            continue;
        }
        for (const auto& [key, text] : table.value->items()) {
            // A bad entry costs only its own key; the other texts of the table are still taken.
            if (!text.is_string())
                s.Error(tableFile, root.Key(key), "expected a text, found " + loader::Found(text));
            else
                strings[key] = text.get<std::string>();
        }
    }
}

// "canvas": its look and its size in pixels.
void ReadCanvas(loader::Session& s, Story& story, const Json& canvas, const std::string& file,
                const Where& at) {
    if (!canvas.is_object()) {
        s.Error(file, at,
                "expected a canvas { \"width\", \"height\" }, found " + loader::Found(canvas));
        return;
    }
    loader::CheckKeys(s, canvas, {"width", "height", "scaleMode", "letterbox", "safeArea"}, file,
                      at, "the canvas");
    ReadCanvasLook(s, canvas, file, at, story);
    // Starts from the story's present size, so a side that is missing or refused keeps its value
    // while the other is still applied.
    float size[2] = {story.canvas.x, story.canvas.y};
    const char* keys[2] = {"width", "height"};
    for (int i = 0; i < 2; ++i) {
        auto v = canvas.find(keys[i]);
        if (v == canvas.end()) {
            s.Error(file, at, std::string("expected the canvas \"") + keys[i] + "\", found none");
        } else if (!v->is_number() || !(v->get<double>() >= 1) ||
                   v->get<double>() > kMaxCanvasSide) {
            // The same bound the renderer holds: a frame is allocated at this size.
            s.Error(file, at.Key(keys[i]),
                    "expected a size in pixels from 1 to " + std::to_string(kMaxCanvasSide) +
                        ", found " + loader::Found(*v));
        } else {
            size[i] = v->get<float>();
        }
    }
    story.canvas = {size[0], size[1]};
}

// "filter", "fixedTimestep" and "resume": how the story's frames are drawn, stepped and
// resumed.
void ReadPlaySettings(loader::Session& s, Story& story, const Json& doc, const std::string& file,
                      const Where& root) {
    // All three settings are optional, and a refused value is reported without changing what the
    // story already has.
    if (auto it = doc.find("filter"); it != doc.end()) {
        if (*it == "point" || *it == "linear")
            story.pixelArt = *it == "point";
        else
            s.Error(file, root.Key("filter"),
                    "expected a filter \"linear\" or \"point\", found " + loader::Found(*it));
    }
    if (auto it = doc.find("fixedTimestep"); it != doc.end()) {
        // A step of 0.02 passes; 0, -1 and 1.5 are refused. The upper bound of 1 is itself
        // allowed.
        if (!it->is_number() || it->get<double>() <= 0 || it->get<double>() > 1)
            s.Error(
                file, root.Key("fixedTimestep"),
                "expected a time step in seconds above 0 (at most 1), found " + loader::Found(*it));
        else
            story.fixedTimestep = it->get<float>();
    }
    if (auto it = doc.find("resume"); it != doc.end()) {
        if (!it->is_string() || (*it != "launch" && *it != "menu"))
            s.Error(file, root.Key("resume"),
                    "expected \"launch\" or \"menu\", found " + loader::Found(*it));
        else
            story.resumeAtLaunch = *it == "launch";
    }
}

// "scenes": their order, and each scene file loaded.
void ReadScenes(loader::Session& s, Story& story, const Json& doc, const std::string& file,
                const Where& root, const std::string& firstScene) {
    auto scenes = doc.find("scenes");
    if (scenes == doc.end()) {
        s.FileError(file, "expected \"scenes\" { NAME: PATH, ... }, found none");
        return;
    }
    if (!scenes->is_object() || scenes->empty()) {
        s.Error(file, root.Key("scenes"),
                "expected at least one scene { NAME: PATH, ... }, found " + loader::Found(*scenes));
        return;
    }
    // The names must be complete in the shared data before Start below: the building thread reads
    // them without a lock as soon as it is woken, so they must not change afterwards.
    story.sceneNames = SceneOrder(s.data.folder, *scenes);
    s.data.sceneNames = story.sceneNames;
    if (s.data.handoff) s.data.handoff->Start(firstScene);
    const Where at = root.Key("scenes");
    for (const std::string& name : story.sceneNames) {
        auto v = scenes->find(name);
        const Where w = at.Key(v.key());
        // Stays null when the path or the scene is no good, and is added all the same. Leaving it
        // out would shift the later scenes against their names, both in CheckBuilds and in
        // Story::Install.
        ObjectFile* f = nullptr;
        if (auto path = s.PathOf(*v, file, w)) f = s.LoadScene(*path, file, w);
        // With a builder running, the list may grow only under the handoff's lock, which Add
        // takes; a plain push_back could reallocate the list while the other thread reads it.
        if (s.data.handoff)
            s.data.handoff->Add(s.data.scenes, f);
        else
            s.data.scenes.push_back(f);
    }
}

// Carries on after a bad entry, so that one load reports as many problems as possible. Only a
// document that is not an object ends it early.
void ReadStoryFile(loader::Session& s, Story& story, const Json& doc) {
    const std::string file = "story.json";
    const Where root;
    if (!doc.is_object()) {
        s.FileError(file,
                    "expected the story { \"name\", \"version\", \"firstScene\", \"scenes\", ... "
                    "}, found " +
                        loader::Found(doc));
        return;
    }
    loader::CheckKeys(s, doc,
                      {"name", "version", "firstScene", "canvas", "filter", "fixedTimestep",
                       "scenes", "resume", "languages"},
                      file, root, "story.json");
    if (auto v = StringField(s, doc, "name", root)) story.name = *v;
    if (auto v = StringField(s, doc, "version", root)) story.version = *v;
    // Read early, since the builds need it, but checked against the scene names only after
    // ReadScenes has filled them.
    auto first = StringField(s, doc, "firstScene", root);
    if (auto it = doc.find("canvas"); it != doc.end())
        ReadCanvas(s, story, *it, file, root.Key("canvas"));
    ReadPlaySettings(s, story, doc, file, root);
    if (auto it = doc.find("languages"); it != doc.end()) ReadLanguages(s, story, *it);
    // The first scene as it will stand once read (for the builds that start meanwhile).
    ReadScenes(s, story, doc, file, root, first ? *first : story.firstScene);
    if (first) {
        story.firstScene = *first;
        // With no scene names at all, "scenes" has been reported already, and a second error about
        // the first scene would add nothing.
        if (!story.sceneNames.empty() && std::find(story.sceneNames.begin(), story.sceneNames.end(),
                                                   *first) == story.sceneNames.end())
            s.Error(file, root.Key("firstScene"),
                    "expected the name of a scene of the story, found '" + *first + "'" +
                        loader::DidYouMean(*first, story.sceneNames));
    }
}

// Reads the story file, compiling its scenes in order, while another thread builds each scene
// for its checks once it is compiled; the builds' problems are then taken after the
// compile's, as when one thread does the one and then the other. With no second core or no
// thread to be had, one thread does the one and then the other.
void ReadStoryFileAndCheckBuilds(loader::Session& s, CheckBuild& check, Story& story,
                                 const Json& doc) {
#ifndef __EMSCRIPTEN__
    // hardware_concurrency may give 0 when the number is unknown; that counts as a single core
    // here.
    if (std::thread::hardware_concurrency() > 1) {
        // Everything the thread refers to is declared before it and so is destroyed after it.
        loader::CompileHandoff handoff;
        loader::ProblemList buildProblems;
        // The builder has its own session and problem list, so the two threads do not write to one
        // list; the story data and engine state are shared.
        loader::Session builder(s.data, s.state, &buildProblems);
        builder.buildsWhileCompiled = true;
        std::exception_ptr failed;
        // Set before the thread starts, because CheckBuilds looks at it first thing. If no thread
        // can be had it is cleared again, and the one-thread path below must find it null.
        s.data.handoff = &handoff;
        std::optional<HelperThread> thread;
        try {
            // The empty name is a placeholder: CheckBuilds takes the real one from WaitStart, once
            // ReadScenes has passed it to Start.
            thread.emplace([&] { CheckBuilds(builder, check, std::string()); });
        } catch (const std::system_error&) {
            s.data.handoff = nullptr;
        }
        if (thread) {
            // Joins the thread on every way out of the block, including an exception from the
            // compile. Without the Finish call a builder still waiting for a scene would wait for
            // ever, and Wait with it.
            struct Join {
                loader::CompileHandoff& handoff;
                HelperThread& thread;
                std::exception_ptr& failed;
                loader::StoryData& data;
                ~Join() {
                    handoff.Finish();  // said already unless the compile threw
                    failed = thread.Wait();
                    data.handoff = nullptr;
                }
            };
            {
                const Join join{handoff, *thread, failed, s.data};
                ReadStoryFile(s, story, doc);
                // The builds go on a while after the compile: rather than wait idle, this
                // thread checks image data the read-ahead still has queued.
                handoff.Finish();
                // Stops as soon as the builds are done or no queued image is left; leaving the
                // block then waits for the thread.
                if (s.data.readAhead)
                    while (!thread->Done() && s.data.readAhead->CheckQueuedImage()) {
                    }
            }
            // Reached only when the compile itself did not throw, so an exception of the compile
            // goes before one of the builds.
            if (failed) std::rethrow_exception(failed);
            for (Problem& p : buildProblems.problems) s.problems->Add(std::move(p));
            return;
        }
    }
#endif
    // The one-thread path: every scene is compiled by now, and story.firstScene has its final
    // value.
    ReadStoryFile(s, story, doc);
    CheckBuilds(s, check, story.firstScene);
}

}  // namespace

// Lets the builder begin. The shared scene names must be filled in before this call.
void loader::CompileHandoff::Start(std::string firstScene) {
    std::lock_guard lock(mutex_);
    firstScene_ = std::move(firstScene);
    changed_.notify_all();
}

// The list and the published count change under the same lock, so a reader that sees the count
// also sees the entry. A null scene is counted like any other.
void loader::CompileHandoff::Add(std::vector<ObjectFile*>& scenes, ObjectFile* scene) {
    std::lock_guard lock(mutex_);
    scenes.push_back(scene);
    scenes_ = scenes.size();
    changed_.notify_all();
}

// May be called more than once, which the loader relies on: it says so after the compile and again
// when joining.
void loader::CompileHandoff::Finish() {
    std::lock_guard lock(mutex_);
    finished_ = true;
    changed_.notify_all();
}

// Waits for the first scene's name, and gives nothing if the compile finishes without Start, as it
// does when "scenes" is missing.
std::optional<std::string> loader::CompileHandoff::WaitStart() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return firstScene_ || finished_; });
    return firstScene_;
}

// Waits until the scene at the index is there or none will follow. Scenes added before Finish are
// still handed out after it: with three added, indices 0 to 2 give true and 3 gives false. The
// scene handed out may be null.
bool loader::CompileHandoff::WaitScene(const std::vector<ObjectFile*>& scenes, size_t index,
                                       ObjectFile** scene) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return index < scenes_ || finished_; });
    if (index >= scenes_) return false;
    *scene = scenes[index];
    return true;
}

void loader::CompileHandoff::WaitFinish() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return finished_; });
}

// Answers at once, unlike the Wait methods.
bool loader::CompileHandoff::Finished() {
    std::lock_guard lock(mutex_);
    return finished_;
}

// A caller may start this early and pass the result to LoadStory, which otherwise starts one
// itself.
std::shared_ptr<StoryReadAhead> ReadStoryAhead(const std::filesystem::path& folder,
                                               ImageCheck images) {
    auto ahead = std::make_shared<StoryReadAhead>(folder, images == ImageCheck::Pixels);
    ahead->Ask("story.json");  // and, once read, the files it names
    return ahead;
}

// Does not let a std::exception out: it becomes a problem of story.json, beside those found before
// it. The story can be set even when there are errors, so callers have to ask HasErrors as well.
StoryLoad LoadStory(const std::filesystem::path& folder, const TypeRegistry& registry,
                    ImageCheck images, std::shared_ptr<StoryReadAhead> ahead) {
    StoryLoad out;
    loader::ProblemList problems;
    try {
        auto data = std::make_shared<loader::StoryData>();
        data->registry = &registry;
        data->folder = folder;
        data->resolvedFolder = ResolveStoryFolder(folder);
        data->imageCheck = images;
        if (images == ImageCheck::Pixels)
            data->imageChecks = std::make_unique<loader::BackgroundChecks>();
        data->readAhead = ahead ? std::move(ahead) : ReadStoryAhead(folder, images);
        // The read-ahead may have nothing to give, in which case the file is read here directly.
        std::optional<JsonFile> taken = data->readAhead->Take("story.json");
        JsonFile storyFile = taken ? std::move(*taken) : ReadStoryJson(folder, "story.json");
        for (Problem& p : storyFile.problems) problems.Add(std::move(p));
        if (storyFile.value) {
            auto story = std::make_shared<Story>();
            story->folder = folder;
            // The story shares ownership of the data, which keeps the compiled scenes alive for
            // Install after this function returns.
            StoryLoaderAccess::Data(*story) = data;
            CheckBuild check(registry, data);
            loader::Session s(*data, check.state(), &problems);
            ReadStoryFileAndCheckBuilds(s, check, *story, *storyFile.value);
            // The data lives on inside the story, so the read-ahead is closed and dropped here,
            // once compile and builds need no more files from it.
            data->readAhead->Close();
            data->readAhead.reset();
            loader::FinishImageChecks(*data, problems);
            // Handed out last, so an exception in any step above leaves the result without a
            // story.
            out.story = std::move(story);
            // A set, so that a path found in several of the maps is counted once; files with an
            // error are then taken out again.
            std::set<std::string> read{"story.json"};
            auto add = [&](const auto& files) {
                for (const auto& entry : files) read.insert(entry.first);
            };
            add(data->sceneFiles), add(data->templateFiles), add(data->assetFiles);
            add(data->timelineFiles), add(data->controllerFiles), add(data->images);
            add(data->clips), add(data->fonts);
            for (const auto& [path, why] : data->fileErrors) read.erase(path);
            out.templates = data->templateFiles.size();
            out.files = read.size();
        }
    } catch (const std::exception& e) {
        problems.Add({"story.json", "", std::string("the story could not be loaded: ") + e.what()});
    }
    out.problems = std::move(problems.problems);
    SortProblems(out.problems);
    NameObjectPaths(folder, out.problems);
    return out;
}

// Checks one scene held in memory by setting up by hand what LoadStory gets from a folder. There
// is no file to look names up in afterwards, so NameObjectPaths is not run and its object paths
// are not filled in.
std::vector<Problem> CheckSceneBytes(std::string_view bytes, const TypeRegistry& registry) {
    loader::ProblemList problems;
    const std::string file = "scene.json";
    try {
        JsonFile parsed = ParseStoryJson(bytes, file);
        for (Problem& p : parsed.problems) problems.Add(std::move(p));
        if (parsed.value) {
            auto data = std::make_shared<loader::StoryData>();
            data->registry = &registry;
            data->noFiles = true;
            // The same name is passed to CheckBuilds below, which makes this scene the first one.
            data->sceneNames = {"Scene"};
            auto owned = std::make_unique<ObjectFile>();
            // Taken before the ownership moves into the map; the object itself stays where it is,
            // so the pointer remains valid.
            ObjectFile* scene = owned.get();
            scene->path = file;
            scene->doc = std::move(*parsed.value);
            scene->readable = true;
            data->sceneFiles.emplace(file, std::move(owned));
            data->scenes.push_back(scene);
            CheckBuild check(registry, data);
            loader::Session s(*data, check.state(), &problems);
            // Has to come before CheckBuilds, which passes over a scene not marked buildable. No
            // handoff is set, so both run on this thread.
            s.CompileObjectFile(*scene);
            CheckBuilds(s, check, "Scene");
        }
    } catch (const std::exception& e) {
        problems.Add({file, "", std::string("the scene could not be checked: ") + e.what()});
    }
    SortProblems(problems.problems);
    // The move is needed: a member of a local object would otherwise be copied on return.
    return std::move(problems.problems);
}

// Applies the settings and registers a builder for each scene; no scene is built until the
// catalogue runs its builder.
void Story::Install(Engine& engine) const {
    engine.SetCanvas(Canvas());
    engine.SetFixedDeltaTime(fixedTimestep);
    engine.app().SetVersion(version);
    engine.app().SetLanguages(languages);
    // A Story that did not come from LoadStory has no compiled data: its settings apply, but no
    // scenes are registered.
    if (!data_) return;
    // One state for this engine, shared by all the scene builders below. They hold it by shared
    // pointer, so it and the data last as long as the catalogue keeps them, even if the Story is
    // gone.
    auto state = std::make_shared<loader::EngineState>();
    state->engine = &engine;
    state->data = data_;
    {
        // Without a problem list: the same data was already checked and reported on when it was
        // loaded.
        loader::Session s(*data_, *state, nullptr);
        for (auto& [path, asset] : data_->assetFiles) s.AssetObject(*asset);
    }
    for (size_t i = 0; i < sceneNames.size(); ++i) {
        // Null for a scene that did not load. Its name is registered all the same, and its builder
        // then builds nothing.
        const ObjectFile* scene = i < data_->scenes.size() ? data_->scenes[i] : nullptr;
        // The scene is captured as a plain pointer; what it points to is owned by the data, which
        // the captured state keeps alive. Capturing the pointer without the state would leave it
        // dangling.
        engine.catalogue().Add(sceneNames[i], [state, scene](Engine&) {
            if (!scene || !scene->buildable) return;
            loader::Session s(*state->data, *state, nullptr);
            loader::Instance in;
            s.BuildScene(*scene, in);
        });
    }
}

}  // namespace Platform
