// The story loader's reading side: paths, JSON files, the structure of scene, template and
// data-asset files, animator controllers, and the media files sprites, clips and fonts name.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <system_error>
#include <unordered_map>

#include "platform/animation/AnimatorController.h"
#include "platform/core/Decimal.h"
#include "platform/core/TypeRegistry.h"
#include "platform/media/Resources.h"
#include "platform/story/MediaHeaders.h"
#include "platform/story/MediaLimits.h"
#include "platform/story/StoryJson.h"
#include "platform/story/StorySession.h"

namespace Platform::loader {

namespace fs = std::filesystem;

namespace {

constexpr uint64_t kCountCap = uint64_t{1} << 60;  // object counts saturate here

// With a at most the cap and b clamped to it, the sum is at most 2^61 and cannot wrap. Counts do
// get that large: templates that each place the one before twice double the count at every level,
// so a few small files can stand for billions of objects.
uint64_t AddCount(uint64_t a, uint64_t b) {
    return std::min(kCountCap, a + std::min(b, kCountCap));
}

// Three names give "a, b or c", two give "a or b", and a single name stands alone.
std::string Joined(const std::vector<std::string>& names) {
    std::string out;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i) out += i + 1 == names.size() ? " or " : ", ";
        out += names[i];
    }
    return out;
}

}  // namespace

// Reads up to `limit` bytes of a file.
std::optional<std::string> ReadBytes(const fs::path& path, uint64_t limit) {
    std::error_code error;
    const uint64_t size = fs::file_size(path, error);
    // A missing file ends here, since its size cannot be taken; callers get nullopt and word the
    // message themselves.
    if (error) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // Never asks for more than the buffer holds: a file that grew since its size was taken
    // is read up to that size.
    std::string bytes(static_cast<size_t>(std::min(size, limit)), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Reading fewer bytes than asked sets the fail and eof bits but not bad, so a file that shrank
    // since its size was taken passes this test.
    if (in.bad()) return std::nullopt;
    // Drops the zero filling after the last byte read, so the length tells how much really came
    // from the file.
    bytes.resize(static_cast<size_t>(in.gcount()));
    return bytes;
}

// ------------------------------------------------------------------ messages

std::string Where::Pointer() const {
    // A Where knows just its own step and its parent, so the chain is gathered from the leaf up
    // and written in reverse. The root has no parent and adds nothing: root alone gives "", and
    // root, "objects", 2, "rect" gives "/objects/2/rect". Parents are held by pointer, so a Where
    // must not outlive the one it was made from.
    std::vector<const Where*> chain;
    for (const Where* w = this; w && w->parent; w = w->parent) chain.push_back(w);
    std::string out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if ((*it)->isIndex) {
            out += '/';
            out += std::to_string((*it)->index);
        } else {
            AppendPointerToken(out, (*it)->key);
        }
    }
    return out;
}

// The formatted text is a problem's identity. A second one with the same text is dropped, so code
// may report the same fault at the same place again without cluttering the list; the order of
// first reports is kept.
void ProblemList::Add(Problem problem) {
    std::string key = problem.Format();
    if (!seen_.insert(std::move(key)).second) return;
    problems.push_back(std::move(problem));
}

// Without a handoff no mutex is involved and the returned lock owns nothing. With one, the lock
// lasts as long as the returned object, so callers keep it in a named variable. The mutex is not
// recursive: code that holds it must not call anything here that locks again, such as ReadJson or
// ReportCachedFailure.
std::unique_lock<std::mutex> LockFiles(StoryData& data) {
    return data.handoff ? std::unique_lock(data.handoff->files) : std::unique_lock<std::mutex>();
}

// With no problem list the message is dropped, yet the caller's result still shows the failure.
// The last value of the Problem marks a warning, so it is false here and true in Warning.
void Session::Error(const std::string& file, const Where& at, std::string message) {
    if (problems) problems->Add({file, at.Pointer(), std::move(message), false});
}

void Session::Warning(const std::string& file, const Where& at, std::string message) {
    if (problems) problems->Add({file, at.Pointer(), std::move(message), true});
}

void Session::FileError(const std::string& file, std::string message) {
    if (problems) problems->Add({file, "", std::move(message), false});
}

// Keeps messages short whatever a file holds: text of 61 bytes or more shows its first 60 and then
// "...".
std::string Quoted(std::string_view s) {
    constexpr size_t kLongest = 60;
    std::string out = "'";
    out.append(s.substr(0, kLongest));
    if (s.size() > kLongest) out += "...";
    return out + "'";
}

// Null means either that the key is absent, which is no mistake here, or that its value is no
// list, which has been reported. A caller that requires the list has to report its absence itself.
// The result points into `object` and lives no longer than it.
const Json* ListField(Session& s, const Json& object, std::string_view key, const std::string& file,
                      const Where& at) {
    auto it = object.find(key);
    if (it == object.end()) return nullptr;
    if (!it->is_array()) {
        s.Error(file, at.Key(it.key()), "expected a list, found " + Found(*it));
        return nullptr;
    }
    return &*it;
}

std::string NumberText(double v) {
    char buffer[64];
    // Whole numbers as an author wrote them (2000000000, not 2e+09); others in their shortest
    // exact form.
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15) {
        auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(v));
        return std::string(buffer, result.ptr);
    }
    return Platform::ShortestDecimal(v);
}

// Gives the words after "found" in messages. Scalars show their value, with strings cut by Quoted,
// while lists show just their length and objects nothing more, so a large value cannot flood a
// message.
std::string Found(const Json& v) {
    switch (v.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return v.get<bool>() ? "true" : "false";
        case Json::value_t::number_integer:
            return "the number " + std::to_string(v.get<int64_t>());
        case Json::value_t::number_unsigned:
            return "the number " + std::to_string(v.get<uint64_t>());
        case Json::value_t::number_float:
            return "the number " + NumberText(v.get<double>());
        case Json::value_t::string:
            return "the string " + Quoted(v.get_ref<const std::string&>());
        case Json::value_t::array:
            return v.empty() ? "an empty list"
                             : "a list of " + std::to_string(v.size()) + " values";
        case Json::value_t::object:
            return "an object";
        default:
            return "a value of another kind";
    }
}

// The result starts with a space so that it can be appended straight to a message, and it is empty
// when there is nothing to suggest; CheckKeys uses that emptiness to choose between the hint and
// the full list of keys.
std::string DidYouMean(std::string_view name, const std::vector<std::string>& candidates) {
    // Hints are for typing mistakes: long names and long lists get none, which keeps the
    // edit distances cheap whatever a file holds.
    constexpr size_t kLongest = 64, kMostCandidates = 1000;
    if (name.size() > kLongest || candidates.size() > kMostCandidates) return {};
    std::string near = NearestName(name, candidates);
    return near.empty() ? std::string() : " (did you mean '" + near + "'?)";
}

bool CheckKeys(Session& s, const Json& object, std::initializer_list<std::string_view> known,
               const std::string& file, const Where& at, std::string_view what) {
    // Goes through all keys instead of stopping at the first unknown one, so one load reports
    // every misspelt key. Most callers here ignore the result and read the known keys anyway.
    bool ok = true;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const std::string& key = it.key();
        if (std::find(known.begin(), known.end(), key) != known.end()) continue;
        ok = false;
        // Outside loading, the key still makes the result false, but no names are gathered and no
        // message is built.
        if (!s.Loading()) continue;
        std::vector<std::string> names(known.begin(), known.end());
        std::string hint = DidYouMean(key, names);
        s.Error(file, at.Key(key),
                "unknown key " + Quoted(key) + " in " + std::string(what) +
                    (hint.empty() ? "; expected " + Joined(names) : hint));
    }
    return ok;
}

// ------------------------------------------------------------------ paths and JSON files

namespace {
// "art/a.png": names separated by single slashes, none "." or "..", no slash first or last;
// such a path is its own normal form, and most paths a story names look like this.
bool IsPlainRelativePath(std::string_view path) {
    // An empty path and one that starts or ends with a slash are settled first, so the loop has
    // just the names between slashes to judge.
    if (path.empty() || path.front() == '/' || path.back() == '/') return false;
    size_t begin = 0;
    while (true) {
        // When no slash is left, find gives npos and min turns that into the size, which marks the
        // last name. "art/a.png" yields "art" and then "a.png"; "art//a.png" yields an empty
        // second name and is refused.
        const size_t end = std::min(path.find('/', begin), path.size());
        const std::string_view name = path.substr(begin, end - begin);
        if (name.empty() || name == "." || name == "..") return false;
        if (end == path.size()) return true;
        begin = end + 1;
    }
}
}  // namespace

// The result is the key of the file caches, so one file must come out in one spelling:
// "art/./a.png" and "art/old/../a.png" both become "art/a.png". Nullopt means that the reason has
// already been reported, and callers just return.
std::optional<std::string> Session::PathOf(const Json& value, const std::string& file,
                                           const Where& at) {
    if (!value.is_string()) {
        Error(file, at,
              "expected a path inside the story folder (a string), found " + Found(value));
        return std::nullopt;
    }
    const std::string& raw = value.get_ref<const std::string&>();
    if (raw.empty()) {
        Error(file, at, "expected a path inside the story folder, found ''");
        return std::nullopt;
    }
    // System calls take a path as text ended by NUL, so what follows the NUL would be ignored
    // there and another file opened than the one named.
    if (raw.find('\0') != std::string::npos) {
        Error(file, at,
              "expected a path inside the story folder, found a path with a NUL character");
        return std::nullopt;
    }
    if (IsPlainRelativePath(raw)) return raw;  // already in normal form
    const fs::path p(raw);
    // Absolute paths are refused before the path is normalized, so what follows deals with
    // relative paths only and a leading ".." is enough to show that a path leaves the folder.
    if (p.has_root_name() || p.has_root_directory()) {
        Error(
            file, at,
            "expected a path relative to the story folder, found the absolute path " + Quoted(raw));
        return std::nullopt;
    }
    std::string normal = p.lexically_normal().generic_string();
    // Normalizing moves any surplus ".." to the front: "a/../../b" becomes "../b" and is refused.
    // The test asks for "../" with its slash, so a name that merely begins with two dots, such as
    // "..a/b", passes.
    if (normal == ".." || normal.rfind("../", 0) == 0) {
        Error(
            file, at,
            "expected a path inside the story folder, found " + Quoted(raw) + ", which leaves it");
        return std::nullopt;
    }
    // These forms name a folder: "a/.." becomes "." and "art/./" becomes "art/". A path accepted
    // here ends in a file name, as the media code expects when it takes filename().
    if (normal.empty() || normal == "." || normal.back() == '/') {
        Error(file, at, "expected a file inside the story folder, found " + Quoted(raw));
        return std::nullopt;
    }
    return normal;
}

namespace {
// For a file that is not there: the story's file it most likely means, as a hint ("" when
// none is close). A name that differs only in case is said so, since it works on some disks
// and not on others.
std::string NearbyFile(const fs::path& folder, const std::string& path) {
    constexpr size_t kMostFiles = 20000;  // a hint is not worth a walk over a huge tree
    std::vector<std::string> files;
    std::error_code error;
    // The walk uses the error_code forms throughout, so an unreadable folder ends the search or is
    // skipped instead of throwing: a failed hint must not hide the message it was meant for.
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied,
                                        error);
    for (; !error && it != fs::recursive_directory_iterator() && files.size() < kMostFiles;
         it.increment(error)) {
        if (!it->is_regular_file(error)) continue;
        // Made relative and written with forward slashes, so the names compare directly with story
        // paths on any platform.
        files.push_back(it->path().lexically_relative(folder).generic_string());
    }
    auto lower = [](std::string t) {
        // tolower is undefined for negative values, which a plain char may hold for bytes above
        // 127, hence the cast to unsigned char first.
        for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return t;
    };
    // Runs before the nearest-name search, which would also find such a file but would not say
    // that case is the sole difference.
    for (const std::string& f : files)
        if (lower(f) == lower(path))
            return " (the story has " + Quoted(f) + ": the names differ in upper and lower case)";
    const std::string nearest = NearestName(path, files);
    return nearest.empty() ? "" : " (did you mean " + Quoted(nearest) + "?)";
}

// Where a story-relative file is on disk; the reason it cannot be used when it cannot.
std::string Locate(const StoryData& data, const std::string& path, fs::path* out) {
    // The reason is the return value, and an empty one means success; *out is written in that case
    // alone. With noFiles the disk is not touched and the file counts as missing.
    if (data.noFiles) return "file " + Quoted(path) + " not found";
    std::string why;
    auto resolved = ResolveStoryPath(data.folder, path, &why,
                                     data.resolvedFolder ? &*data.resolvedFolder : nullptr);
    if (!resolved) return why;
    std::error_code error;
    const fs::file_status status = fs::status(*resolved, error);
    // Tested before `error`, because a missing file may set the error code as well; in the other
    // order it would be called unreadable and get no hint.
    if (status.type() == fs::file_type::not_found)
        return "file " + Quoted(path) + " not found" + NearbyFile(data.folder, path);
    if (error) return "file " + Quoted(path) + " cannot be read: " + error.message();
    // A folder gets its own message before the general test, which turns away what is neither
    // folder nor regular file, such as a device or a pipe.
    if (fs::is_directory(status)) return "expected a file, found the folder " + Quoted(path);
    if (!fs::is_regular_file(status)) return "expected a regular file, found " + Quoted(path);
    *out = *resolved;
    return {};
}
}  // namespace

std::optional<Json> Session::ReadJson(const std::string& path, const std::string& file,
                                      const Where& at) {
    // A file read ahead and parsed was there to be found; any other is looked for here, so a
    // missing file is said at the place that names it.
    std::optional<JsonFile> ahead;
    if (data.readAhead) ahead = data.readAhead->Take(path);
    // A file that was read ahead without giving a value is located again, to tell a bad path from
    // bad content. If Locate finds the file, the read-ahead result is still used below and its
    // problems are reported without a second read.
    if (!ahead || !ahead->value) {
        fs::path located;
        std::string why = Locate(data, path, &located);
        if (!why.empty()) {
            {
                const auto lock = LockFiles(data);
                // Stored before the message goes out, so later references to the same path can
                // repeat the reason through ReportCachedFailure. Only faults of the path itself
                // are stored here; bad JSON leaves no entry.
                data.fileErrors[path] = why;
            }
            Error(file, at, why);
            return std::nullopt;
        }
    }
    JsonFile read = ahead ? std::move(*ahead)
                          : ReadStoryJson(data.folder, path,
                                          data.resolvedFolder ? &*data.resolvedFolder : nullptr);
    // These problems concern the content of the file. They are added when it is read, so later
    // references to it have nothing more to say.
    if (problems)
        for (Problem& p : read.problems) problems->Add(std::move(p));
    return std::move(read.value);
}

namespace {
// Says at a reference why the file it names could not be used, when that was the path itself.
void ReportCachedFailure(Session& s, const std::string& path, const std::string& file,
                         const Where& at) {
    // An absent or empty reason says nothing, because the fault was then reported in the file
    // itself. The text is copied under the lock and reported after its release, so the lock is not
    // held while the message is built.
    std::string why;
    {
        const auto lock = LockFiles(s.data);
        auto it = s.data.fileErrors.find(path);
        if (it != s.data.fileErrors.end()) why = it->second;
    }
    if (!why.empty()) s.Error(file, at, std::move(why));
}
}  // namespace

ObjectFile* Session::LoadScene(const std::string& path, const std::string& file, const Where& at) {
    auto it = data.sceneFiles.find(path);
    if (it != data.sceneFiles.end()) {
        // An unreadable scene stays in the map, so the file is not tried again; a further
        // reference repeats the reason at its own place.
        if (!it->second->readable) ReportCachedFailure(*this, path, file, at);
        return it->second->readable ? it->second.get() : nullptr;
    }
    // Outside loading just the files already held are served: a new path gives null, with no
    // message and no disk access.
    if (!Loading()) return nullptr;
    auto owned = std::make_unique<ObjectFile>();
    ObjectFile* f = owned.get();
    f->path = path;
    // Entered before the read, so a failed read leaves its mark. The map owns the file through a
    // unique_ptr, so `f` stays valid when the map grows.
    data.sceneFiles.emplace(path, std::move(owned));
    if (auto doc = ReadJson(path, file, at)) {
        // The document has to be in its final place before compiling, since the compiled fields
        // point into it. A scene that was read but failed to compile is still returned, with
        // buildable left false.
        f->doc = std::move(*doc);
        f->readable = true;
        CompileObjectFile(*f);
    }
    return f->readable ? f : nullptr;
}

ObjectFile* Session::LoadTemplate(const std::string& path, const std::string& file,
                                  const Where& at) {
    // Holds the lock for the lookup alone and returns a pointer that stays good after release,
    // because the map owns its files by unique_ptr. The lock is gone before the caller locks
    // again, as the mutex requires.
    const auto found = [&]() -> ObjectFile* {
        const auto lock = LockFiles(data);
        auto it = data.templateFiles.find(path);
        return it == data.templateFiles.end() ? nullptr : it->second.get();
    };
    // A build while the scenes are still compiled: a template whose load is not over may yet
    // be placed by a scene still to come, which loads it first; so the build waits.
    if (buildsWhileCompiled && data.handoff && !data.handoff->Finished()) {
        // `loaded` is read under the same lock that guards its setting below, because the load may
        // be running on another thread. A template not found at all counts as not loaded, so the
        // build waits for that one too.
        bool loaded = false;
        if (const ObjectFile* t = found()) {
            const auto lock = LockFiles(data);
            loaded = t->loaded;
        }
        if (!loaded) data.handoff->WaitFinish();
    }
    if (ObjectFile* t = found()) {
        // A template that is still compiling can be asked for here only from within itself,
        // directly or through others. Returning it would give a half-made file and, once placed,
        // an endless nesting.
        if (t->compiling) {
            std::string chain;
            bool on = false;
            for (const ObjectFile* open : templateStack_) {
                // Templates outside the loop are left out of the chain. With x, a and b open and a
                // asked for again, `on` turns true at a, and the message reads "a -> b -> a".
                on = on || open == t;
                if (on) chain += open->path + " -> ";
            }
            Error(file, at, "template " + Quoted(path) + " contains itself (" + chain + path + ")");
            return nullptr;
        }
        // Readable but not buildable templates are returned as well; Placement tests buildable
        // before it uses one.
        if (!t->readable) ReportCachedFailure(*this, path, file, at);
        return t->readable ? t : nullptr;
    }
    if (!Loading()) return nullptr;
    // Loading recurses through CompileObjectFile, Placement and back to here, so this bounds the
    // call stack before any depth is known. The depth test in Placement comes too late for that,
    // since it needs a finished template.
    if (templateStack_.size() >= static_cast<size_t>(kMaxObjectDepth)) {
        Error(file, at,
              "expected templates placed at most " + std::to_string(kMaxObjectDepth) +
                  " deep inside one another, found more");
        return nullptr;
    }
    auto owned = std::make_unique<ObjectFile>();
    ObjectFile* t = owned.get();
    t->path = path;
    t->isTemplate = true;
    {
        const auto lock = LockFiles(data);
        // Entered before compiling, so that a placement of this template inside itself finds the
        // entry and its `compiling` mark. The lock covers just the insertion, because ReadJson may
        // take the same mutex.
        data.templateFiles.emplace(path, std::move(owned));
    }
    if (auto doc = ReadJson(path, file, at)) {
        t->doc = std::move(*doc);
        t->readable = true;
        t->compiling = true;
        // The push and pop frame the compile exactly, so templateStack_ lists the templates now
        // open, outermost first; the loop message and the depth test both rely on that.
        templateStack_.push_back(t);
        CompileObjectFile(*t);
        templateStack_.pop_back();
        t->compiling = false;
    }
    {
        const auto lock = LockFiles(data);
        // Set for an unreadable template too: a waiting build needs to know that the load is over,
        // not that it went well.
        t->loaded = true;
    }
    return t->readable ? t : nullptr;
}

AssetFile* Session::LoadAsset(const std::string& path, const std::string& file, const Where& at) {
    auto it = data.assetFiles.find(path);
    if (it != data.assetFiles.end()) return it->second.get();
    // Failed assets are not kept in assetFiles, unlike scenes and templates; an entry in
    // fileErrors marks them, and its text may be empty.
    bool failed = false;
    {
        const auto lock = LockFiles(data);
        failed = data.fileErrors.find(path) != data.fileErrors.end();
    }
    if (failed || !Loading()) {
        ReportCachedFailure(*this, path, file, at);
        return nullptr;
    }
    auto doc = ReadJson(path, file, at);
    if (!doc) {
        const auto lock = LockFiles(data);
        // emplace leaves an existing entry alone. When the path was at fault, the reason stored by
        // ReadJson stays; when the content was, the empty text marks the failure without repeating
        // it at each reference.
        data.fileErrors.emplace(path, std::string());  // reported in the file itself
        return nullptr;
    }
    auto owned = std::make_unique<AssetFile>();
    AssetFile* a = owned.get();
    a->path = path;
    a->doc = std::move(*doc);
    // Runs once the document is in the heap object, since the compiled fields point into a->doc.
    // Moving the unique_ptr into the map afterwards does not move the asset itself.
    CompileAsset(*a);
    // CompileAsset leaves the type null when the file or its type is unusable. Unknown fields do
    // not count: they are reported and the asset is kept.
    if (!a->type) {
        const auto lock = LockFiles(data);
        data.fileErrors.emplace(path, std::string());
        return nullptr;
    }
    data.assetFiles.emplace(path, std::move(owned));
    return a;
}

const Json* Session::LoadTimelineFile(const std::string& path, const std::string& file,
                                      const Where& at) {
    auto it = data.timelineFiles.find(path);
    if (it != data.timelineFiles.end()) {
        // A null entry records a file that could not be read, so it is reported again at this
        // place but not read again.
        if (!it->second) ReportCachedFailure(*this, path, file, at);
        return it->second.get();
    }
    if (!Loading()) return nullptr;
    auto doc = ReadJson(path, file, at);
    // Indexing creates the entry whether or not the read succeeded, and after a failure it stays
    // null.
    auto& slot = data.timelineFiles[path];
    if (doc) slot = std::make_unique<Json>(std::move(*doc));
    return slot.get();
}

// ------------------------------------------------------------------ scene and template files

namespace {

// Compiles the objects of one file. Object calls itself through List for children and hands
// template placements to Placement; `count` and `depth` grow on the way and include what placed
// templates bring. A mistake is reported, the default is kept and the walk goes on, so one load
// shows many mistakes. A result of false from Object means that the entry is left out.
struct ObjectCompiler {
    Session& s;
    ObjectFile& f;
    uint64_t count = 0;
    int depth = 0;

    // The keys an object or a template placement may have, found in one walk of its keys.
    enum Key {
        kName,
        kActive,
        kLayer,
        kRect,
        kZ,
        kRotation,
        kScale,
        kComponents,
        kChildren,
        kTemplate,
        kKeyCount
    };
    // Must keep the order of Key, because FindKeys returns the value of the i-th name in at[i]:
    // "layer" stands third here and kLayer is 2.
    static constexpr std::array<std::string_view, kKeyCount> kObjectKeys = {
        "name",     "active", "layer",      "rect",     "z",
        "rotation", "scale",  "components", "children", "template"};
    using ObjectKeys = KeysFound<kKeyCount>;

    // The number at `key` (v, null when absent).
    bool Number(const Json* v, std::string_view key, const Where& at, float& out) {
        // False leaves `out` as it was, both for an absent key, which is no mistake, and for a bad
        // value, which has been reported. Rect uses the result to tell a given number from a
        // default.
        if (!v) return false;
        if (!v->is_number()) {
            s.Error(f.path, at.Key(key), "expected a number, found " + Found(*v));
            return false;
        }
        const double d = v->get<double>();
        // The test follows the narrowing: 1e39 is an ordinary double but becomes infinite as a
        // float, and an infinite position would spoil whatever is computed from it.
        if (!std::isfinite(static_cast<float>(d))) {
            s.Error(f.path, at.Key(key),
                    "expected a number within the range of a float, found " + NumberText(d));
            return false;
        }
        out = static_cast<float>(d);
        return true;
    }

    void Rect(const Json* v, const Where& at, ObjectSpec& out) {
        if (!v) return;
        const Where rat = at.Key("rect");
        if (!v->is_object()) {
            s.Error(f.path, rat,
                    "expected a rect { \"x\", \"y\", \"w\", \"h\" }, found " + Found(*v));
            return;
        }
        static constexpr std::array<std::string_view, 4> kKeys = {"x", "y", "w", "h"};
        const auto keys = FindKeys(*v, kKeys);
        // FindKeys already notices strangers in its one walk, so the slower CheckKeys runs just to
        // word the messages.
        if (keys.others) CheckKeys(s, *v, {"x", "y", "w", "h"}, f.path, rat, "a rect");
        // Bit i of rectGiven records that number i was given, so a missing number differs from a
        // 0. A rect with just "x" and "w" sets bits 0 and 2, which makes 5.
        for (int i = 0; i < 4; ++i)
            if (Number(keys.at[i], kKeys[i], rat, out.rect[i])) out.rectGiven |= uint8_t(1u << i);
        // Only w and h, at 2 and 3, are tested, as positions may be negative. A negative size is
        // reported and becomes 0, and its bit stays set.
        for (int i = 2; i < 4; ++i)
            if (out.rect[i] < 0) {
                s.Error(f.path, rat.Key(kKeys[i]),
                        "expected a size of 0 or more, found " + NumberText(out.rect[i]));
                out.rect[i] = 0;
            }
    }

    void Active(const Json* v, const Where& at, ObjectSpec& out) {
        if (!v) return;
        if (!v->is_boolean()) {
            s.Error(f.path, at.Key("active"), "expected true or false, found " + Found(*v));
            return;
        }
        out.active = v->get<bool>();
        // Set only for a valid value, so an "active" written as true can be told from one left
        // out.
        out.activeGiven = true;
    }

    // An object needs a name, while a placement may go without and take the one of the template's
    // root. On false out.name stays untouched; for a new spec that means empty, which List and
    // CompileObjectFile read as no usable name.
    bool Name(const Json* v, const Where& at, ObjectSpec& out, bool required) {
        if (!v) {
            if (required) s.Error(f.path, at, "expected a \"name\" for the object, found none");
            return false;
        }
        const Where nat = at.Key("name");
        if (!v->is_string() || v->get_ref<const std::string&>().empty()) {
            s.Error(f.path, nat, "expected a name (a non-empty string), found " + Found(*v));
            return false;
        }
        const std::string& name = v->get_ref<const std::string&>();
        if (name.find('/') != std::string::npos) {
            s.Error(f.path, nat, "expected a name without '/', found " + Quoted(name));
            return false;
        }
        out.name = name;
        return true;
    }

    // One object (or template placement) at `level` (1 = a root). False: leave it out.
    bool Object(const Json& j, const Where& at, int level, ObjectSpec& out) {
        if (!j.is_object()) {
            s.Error(f.path, at, "expected an object, found " + Found(j));
            return false;
        }
        // A root is level 1. Testing before the children are visited also bounds the recursion of
        // Object and List, whatever the file holds.
        if (level > kMaxObjectDepth) {
            s.Error(f.path, at,
                    "expected objects nested at most " + std::to_string(kMaxObjectDepth) +
                        " levels deep (templates included), found more");
            return false;
        }
        const ObjectKeys keys = FindKeys(j, kObjectKeys);
        // The presence of "template" alone decides the form. Placement then accepts fewer keys, so
        // a "layer" beside "template" is reported as unknown.
        if (keys.at[kTemplate]) return Placement(j, keys, at, level, out);
        if (keys.others)
            CheckKeys(s, j,
                      {"name", "active", "layer", "rect", "z", "rotation", "scale", "components",
                       "children"},
                      f.path, at, "an object");
        // The result is ignored on purpose: an object without a usable name is still compiled, so
        // that mistakes in its components and children show in the same load.
        Name(keys.at[kName], at, out, true);
        Active(keys.at[kActive], at, out);
        if (const Json* v = keys.at[kLayer]) {
            // IsWholeNumber comes first, so the conversions after it deal with a number. 3 and 3.0
            // are both accepted as layer 3, while 3.5, -1 and 32 are refused.
            if (!IsWholeNumber(*v) || v->get<double>() < 0 || v->get<double>() > 31)
                s.Error(f.path, at.Key("layer"),
                        "expected a layer number from 0 to 31, found " + Found(*v));
            else
                out.layer = v->get<int>();
        }
        Rect(keys.at[kRect], at, out);
        Number(keys.at[kZ], "z", at, out.z);
        Number(keys.at[kRotation], "rotation", at, out.rotation);
        if (const Json* v = keys.at[kScale]) Scale(*v, at.Key("scale"), out);
        if (const Json* v = keys.at[kComponents]) {
            const Where cat = at.Key("components");
            if (!v->is_array()) {
                s.Error(f.path, cat, "expected a list of components, found " + Found(*v));
            } else {
                out.components.reserve(v->size());
                for (size_t i = 0; i < v->size(); ++i) {
                    ComponentSpec c;
                    c.index = static_cast<uint32_t>(i);
                    Component((*v)[i], cat.At(i), c);
                    // Added even when Component reported a mistake; the entry then keeps no type
                    // or has fields left out. `index` holds its place in the file's list.
                    out.components.push_back(std::move(c));
                }
            }
        }
        count = AddCount(count, 1);
        depth = std::max(depth, level);
        // Children go one level deeper, and List ends up back in Object, where the depth limit is
        // tested for them.
        if (const Json* v = keys.at[kChildren])
            List(*v, at.Key("children"), level + 1, out.children);
        return true;
    }

    bool Placement(const Json& j, const ObjectKeys& keys, const Where& at, int level,
                   ObjectSpec& out) {
        // Keys of a plain object, such as "layer", are known to FindKeys and so do not show in
        // keys.others; counting catches them. With "template", "name" and "layer" the sum is 2 but
        // the object has 3 keys, so CheckKeys runs.
        const size_t placementKeys = 1 + (keys.at[kName] ? 1 : 0) + (keys.at[kRect] ? 1 : 0) +
                                     (keys.at[kActive] ? 1 : 0);  // "template" is there
        if (placementKeys != j.size())
            CheckKeys(s, j, {"template", "name", "rect", "active"}, f.path, at,
                      "a template placement");
        const bool named = Name(keys.at[kName], at, out, false);
        Rect(keys.at[kRect], at, out);
        Active(keys.at[kActive], at, out);
        const Where tat = at.Key("template");
        auto path = s.PathOf(*keys.at[kTemplate], f.path, tat);
        if (!path) return false;
        ObjectFile* t = s.LoadTemplate(*path, f.path, tat);
        // The reason was reported while the template was loaded or compiled, so the placement is
        // dropped without another message.
        if (!t || !t->buildable) return false;
        // The template's root takes the place at `level` itself, hence the 1 taken off: a template
        // 3 levels deep placed at level 2 reaches level 4.
        if (level - 1 + t->depth > kMaxObjectDepth) {
            s.Error(f.path, at,
                    "expected objects nested at most " + std::to_string(kMaxObjectDepth) +
                        " levels deep (templates included), found " +
                        std::to_string(level - 1 + t->depth) + " once " + Quoted(t->path) +
                        " is placed here");
            return false;
        }
        out.templ = t;
        // A buildable template has exactly one root with a name, as CompileObjectFile makes sure,
        // so front() exists here. Two unnamed placements of one template side by side therefore
        // share a name, and List reports it.
        if (!named) out.name = t->roots.front().name;
        // Counts the objects as they will be built, not as they are written: ten placements of a
        // template of 50 objects add 500.
        count = AddCount(count, t->count);
        depth = std::max(depth, level - 1 + t->depth);
        return true;
    }

    void Scale(const Json& v, const Where& at, ObjectSpec& out) {
        // The size is tested before the elements, and both before any conversion. With two numbers
        // z becomes 1, so [2, 2] scales in the plane and leaves depth alone.
        if (!v.is_array() || v.size() < 2 || v.size() > 3 ||
            !std::all_of(v.begin(), v.end(), [](const Json& e) { return e.is_number(); })) {
            s.Error(f.path, at, "expected a scale [x, y, z] or [x, y], found " + Found(v));
            return;
        }
        out.scale = {v[0].get<float>(), v[1].get<float>(),
                     v.size() == 3 ? v[2].get<float>() : 1.0f};
    }

    void Component(const Json& j, const Where& at, ComponentSpec& out) {
        if (!j.is_object()) {
            s.Error(f.path, at, "expected a component { \"type\": ... }, found " + Found(j));
            return;
        }
        auto it = j.find("type");
        if (it == j.end() || !it->is_string()) {
            s.Error(f.path, it == j.end() ? at : at.Key("type"),
                    "expected the component's \"type\" (a string), found " +
                        (it == j.end() ? std::string("none") : Found(*it)));
            return;
        }
        const std::string& name = it->get_ref<const std::string&>();
        const TypeRegistry& reg = s.registry();
        const TypeInfo* type = reg.Find(name);
        if (!type || type->category != TypeCategory::Component) {
            // Three cases get their own words: a name nobody registered, a data-asset type used as
            // a component, and some other registered type. The hint searches component names
            // alone, since nothing else would be accepted.
            std::string what = !type                                   ? "unknown component type "
                               : type->category == TypeCategory::Asset ? "data-asset type "
                                                                       : "non-component type ";
            s.Error(f.path, at.Key("type"),
                    what + Quoted(name) + ": expected a registered component type" +
                        DidYouMean(name, reg.Names(TypeCategory::Component)));
            return;
        }
        if (!type->create) {
            s.Error(f.path, at.Key("type"),
                    "component type " + Quoted(name) + " cannot be added: it is abstract");
            return;
        }
        // Set only when the name, category and factory are all right, so after each of the returns
        // above the spec keeps its type as it was.
        out.type = type;
        if (auto e = j.find("enabled"); e != j.end()) {
            if (e->is_boolean())
                out.enabled = e->get<bool>() ? 1 : 0;
            else
                s.Error(f.path, at.Key("enabled"), "expected true or false, found " + Found(*e));
        }
        // "type" and "enabled" were read above and belong to the entry, not to the component's
        // fields, so they are reserved and not looked up as fields.
        out.fields = s.CompileFields(*type, j, f.path, at, {"type", "enabled"});
    }

    void List(const Json& v, const Where& at, int level, std::vector<ObjectSpec>& out) {
        if (!v.is_array()) {
            s.Error(f.path, at, "expected a list of objects, found " + Found(v));
            return;
        }
        // More than a saving: `names` holds views into the strings stored in `out`. Without the
        // reserve a push_back could move the specs, and with them short names kept inside the
        // string object, leaving the views dangling.
        out.reserve(v.size());
        std::unordered_map<std::string_view, size_t> names;
        names.reserve(v.size());
        for (size_t i = 0; i < v.size(); ++i) {
            ObjectSpec o;
            // The position in the file, which differs from the position in `out` once an entry
            // before it has been left out.
            o.index = static_cast<uint32_t>(i);
            const Where oat = at.At(i);
            if (!Object(v[i], oat, level, o)) continue;
            out.push_back(std::move(o));
            // Taken from the stored spec and not from `o`, which has just been moved from and ends
            // with this pass of the loop, while the view in `names` has to last to the end.
            const std::string& name = out.back().name;
            if (name.empty()) continue;
            // emplace keeps the first holder of a name, so a third duplicate is also told where
            // the first one stands. Duplicates are reported but stay in the list.
            auto [it, fresh] = names.emplace(name, i);
            if (!fresh) {
                // A placement may have got its name from the template's root; with no "name" key
                // to point at, the message points at the placement itself.
                const bool given = v[i].contains("name");
                s.Error(f.path, given ? oat.Key("name") : oat,
                        "duplicate name " + Quoted(name) +
                            ": expected names unique among siblings, found another at " +
                            at.At(it->second).Pointer());
            }
        }
    }
};

}  // namespace

// Fills roots, count and depth and sets buildable last, so each early return leaves the file
// unbuildable. f.doc must already be in place and stay there, as the specs point into it.
void Session::CompileObjectFile(ObjectFile& f) {
    ObjectCompiler c{*this, f};
    const Where root;
    if (f.isTemplate) {
        // A template that is itself a placement is refused before Object sees it, because Object
        // would accept the form. The message names the file as a whole.
        if (f.doc.is_object() && f.doc.contains("template")) {
            FileError(f.path,
                      "expected one object at the top of a template file, found a template "
                      "placement");
            return;
        }
        ObjectSpec o;
        if (!c.Object(f.doc, root, 1, o)) return;
        // The missing name was reported by Name. The template is dropped here because unnamed
        // placements take the root's name and would have none.
        if (o.name.empty()) return;
        f.roots.push_back(std::move(o));
    } else {
        if (!f.doc.is_object()) {
            FileError(f.path, "expected a scene { \"objects\": [...] }, found " + Found(f.doc));
            return;
        }
        // An unknown key is reported, but the scene is compiled all the same, so mistakes in its
        // objects show in the same load.
        CheckKeys(*this, f.doc, {"objects"}, f.path, root, "a scene file");
        auto it = f.doc.find("objects");
        if (it == f.doc.end()) {
            FileError(f.path, "expected a scene { \"objects\": [...] }, found no \"objects\"");
            return;
        }
        c.List(*it, root.Key("objects"), 1, f.roots);
    }
    f.count = c.count;
    f.depth = c.depth;
    // Tested on the total with templates placed, so a small file that multiplies through templates
    // is caught before anything is built. At the cap the count is no longer exact, and the message
    // says "far more" instead of a number.
    if (f.count > kMaxSceneObjects) {
        FileError(f.path,
                  "expected at most " + std::to_string(kMaxSceneObjects) +
                      " objects once templates are placed, found " +
                      (f.count >= kCountCap ? std::string("far more") : std::to_string(f.count)));
        return;
    }
    f.buildable = true;
}

// Matches names to fields without looking at the values. The result holds pointers into `object`
// and into the type's field list, so both have to outlive it and the JSON must not be changed.
// Unknown keys are reported and left out.
std::vector<FieldSpec> Session::CompileFields(const TypeInfo& type, const Json& object,
                                              const std::string& file, const Where& at,
                                              std::initializer_list<std::string_view> reserved) {
    std::vector<FieldSpec> out;
    out.reserve(object.size());
    for (auto it = object.begin(); it != object.end(); ++it) {
        const std::string& key = it.key();
        if (std::find(reserved.begin(), reserved.end(), key) != reserved.end()) continue;
        const FieldInfo* field = type.FindField(key);
        if (!field) {
            std::vector<std::string> names;
            for (const FieldInfo& fi : type.fields) names.push_back(fi.name);
            // Reserved keys join the candidates, so a misspelt "enabledd" on a component can be
            // answered with "enabled".
            for (std::string_view r : reserved) names.emplace_back(r);
            Error(file, at.Key(key),
                  "unknown field " + Quoted(key) + " of " + type.name + DidYouMean(key, names));
            continue;
        }
        out.push_back({field, &*it});
    }
    return out;
}

// a.type is the sign of success that LoadAsset reads, so it is set only after the tests of the
// document and its type have passed.
void Session::CompileAsset(AssetFile& a) {
    const Where root;
    if (!a.doc.is_object()) {
        FileError(a.path, "expected a data asset { \"type\": ... }, found " + Found(a.doc));
        return;
    }
    auto it = a.doc.find("type");
    if (it == a.doc.end() || !it->is_string()) {
        FileError(a.path, "expected the asset's \"type\" (a string), found " +
                              (it == a.doc.end() ? std::string("none") : Found(*it)));
        return;
    }
    const std::string& name = it->get_ref<const std::string&>();
    const TypeInfo* type = registry().Find(name);
    // A name that is registered but is no data asset, or cannot be created, lands here too; the
    // message then says "type" and not "unknown data-asset type".
    if (!type || type->category != TypeCategory::Asset || !type->create) {
        Error(a.path, root.Key("type"),
              std::string(type ? "type " : "unknown data-asset type ") + Quoted(name) +
                  ": expected a registered data-asset type" +
                  DidYouMean(name, registry().Names(TypeCategory::Asset)));
        return;
    }
    a.type = type;
    a.fields = CompileFields(*type, a.doc, a.path, root, {"type"});
}

bool IsWholeNumber(const Json& v) {
    if (v.is_number_integer()) return true;
    if (!v.is_number_float()) return false;
    const double d = v.get<double>();
    // Accepts 3.0 but not 3.5. The bound lies just under 2^53, about 9.007e15; up to there a
    // double holds each whole number exactly, while beyond it the neighbours of a value get lost.
    return std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15;
}

// ------------------------------------------------------------------ animator controllers

namespace {

// Turns JSON into an animator controller, or just a list of curves for CompileCurves. Values are
// copied out, and mistakes are reported while the rest is still read, so a controller with faults
// is returned as well; Compile gives null only when the value is no object.
struct ControllerCompiler {
    Session& s;
    const std::string& file;

    // On false `out` keeps its default. An absent key is reported only if required, at the object
    // that lacks it; a bad value is reported at the key.
    bool Num(const Json& o, std::string_view key, const Where& at, float& out, bool required,
             bool nonNegative = true) {
        auto it = o.find(key);
        if (it == o.end()) {
            if (required) s.Error(file, at, "expected \"" + std::string(key) + "\", found none");
            return false;
        }
        if (!it->is_number() || (nonNegative && it->get<double>() < 0)) {
            s.Error(
                file, at.Key(it.key()),
                std::string(nonNegative ? "expected a number of 0 or more" : "expected a number") +
                    ", found " + Found(*it));
            return false;
        }
        out = it->get<float>();
        return true;
    }
    bool Str(const Json& o, std::string_view key, const Where& at, std::string& out,
             bool required) {
        auto it = o.find(key);
        if (it == o.end()) {
            if (required) s.Error(file, at, "expected \"" + std::string(key) + "\", found none");
            return false;
        }
        // An empty string is refused even for an optional key, so for callers an empty result
        // means that nothing usable was given.
        if (!it->is_string() || it->get_ref<const std::string&>().empty()) {
            s.Error(file, at.Key(it.key()), "expected a non-empty string, found " + Found(*it));
            return false;
        }
        out = it->get<std::string>();
        return true;
    }
    const Json* List(const Json& o, std::string_view key, const Where& at) {
        return ListField(s, o, key, file, at);
    }

    std::shared_ptr<AnimatorController> Compile(const Json& v, const Where& at) {
        if (!v.is_object()) {
            s.Error(file, at,
                    "expected an animator controller (an object or a path), found " + Found(v));
            return nullptr;
        }
        auto c = std::make_shared<AnimatorController>();
        CheckKeys(s, v, {"defaultState", "states", "transitions"}, file, at,
                  "an animator controller");
        const Where sat = at.Key("states");
        const Json* states = List(v, "states", at);
        if (!states || states->empty()) {
            s.Error(file, states ? sat : at, "expected at least one state, found none");
        } else {
            // All states are read before a name is looked up, since "next", "defaultState" and
            // transitions may name a state that comes later in the list. State itself therefore
            // does not test "next".
            for (size_t i = 0; i < states->size(); ++i) State((*states)[i], sat.At(i), *c);
        }
        std::vector<std::string> names;
        for (auto& st : c->states) names.push_back(st.name);
        auto known = [&](const std::string& n) { return c->FindState(n) >= 0; };
        if (Str(v, "defaultState", at, c->defaultState, false) && !known(c->defaultState))
            s.Error(file, at.Key("defaultState"),
                    "expected the name of a state, found " + Quoted(c->defaultState) +
                        DidYouMean(c->defaultState, names));
        // Runs after the name test, so the first state becomes the default only when none was
        // written.
        if (c->defaultState.empty() && !c->states.empty()) c->defaultState = c->states[0].name;
        if (states)
            for (size_t i = 0; i < states->size() && i < c->states.size(); ++i) {
                const std::string& next = c->states[i].next;
                if (!next.empty() && !known(next))
                    s.Error(file, sat.At(i).Key("next"),
                            "expected the name of a state, found " + Quoted(next) +
                                DidYouMean(next, names));
            }
        if (const Json* ts = List(v, "transitions", at)) {
            const Where tat = at.Key("transitions");
            for (size_t i = 0; i < ts->size(); ++i) {
                const Json& t = (*ts)[i];
                const Where w = tat.At(i);
                if (!t.is_object()) {
                    s.Error(file, w,
                            "expected a transition { \"from\", \"to\", \"trigger\" }, found " +
                                Found(t));
                    continue;
                }
                CheckKeys(s, t, {"from", "to", "trigger"}, file, w, "a transition");
                AnimatorTransition tr;
                Str(t, "from", w, tr.from, true);
                Str(t, "to", w, tr.to, true);
                Str(t, "trigger", w, tr.trigger, true);
                // "*" is accepted as a source without a lookup, but not as a destination. An empty
                // name was already reported by Str, so it is skipped here and gets no second
                // message.
                if (!tr.from.empty() && tr.from != "*" && !known(tr.from))
                    s.Error(file, w.Key("from"),
                            "expected \"*\" or the name of a state, found " + Quoted(tr.from) +
                                DidYouMean(tr.from, names));
                if (!tr.to.empty() && !known(tr.to))
                    s.Error(file, w.Key("to"),
                            "expected the name of a state, found " + Quoted(tr.to) +
                                DidYouMean(tr.to, names));
                c->transitions.push_back(std::move(tr));
            }
        }
        return c;
    }

    void State(const Json& v, const Where& at, AnimatorController& c) {
        if (!v.is_object()) {
            s.Error(file, at, "expected a state { \"name\": ... }, found " + Found(v));
            return;
        }
        CheckKeys(s, v, {"name", "length", "next", "loop", "curves", "markers"}, file, at,
                  "a state");
        AnimatorState st;
        // The lookup comes before this state is added, so it cannot find itself. A duplicate is
        // reported and still added.
        if (Str(v, "name", at, st.name, true) && c.FindState(st.name) >= 0) {
            s.Error(
                file, at.Key("name"),
                "duplicate state name " + Quoted(st.name) + ": expected state names to be unique");
        }
        Num(v, "length", at, st.length, false);
        Str(v, "next", at, st.next, false);
        if (auto it = v.find("loop"); it != v.end()) {
            if (it->is_boolean())
                st.loop = it->get<bool>();
            else
                s.Error(file, at.Key("loop"), "expected true or false, found " + Found(*it));
        }
        if (const Json* cs = List(v, "curves", at)) Curves(*cs, at.Key("curves"), st.curves);
        if (const Json* ms = List(v, "markers", at)) {
            const Where mat = at.Key("markers");
            for (size_t i = 0; i < ms->size(); ++i) {
                const Json& m = (*ms)[i];
                const Where w = mat.At(i);
                if (!m.is_object()) {
                    s.Error(file, w, "expected a marker { \"time\", \"call\" }, found " + Found(m));
                    continue;
                }
                CheckKeys(s, m, {"time", "call", "arg"}, file, w, "a marker");
                AnimationMarker mk;
                Num(m, "time", w, mk.time, true);
                Str(m, "call", w, mk.call, true);
                if (auto a = m.find("arg"); a != m.end()) {
                    // The order decides the type of the argument. true stays a bool, 3 becomes an
                    // int, and 3.0 or 3000000000, which does not fit in 32 bits, becomes a float.
                    // null, lists and objects are refused, and the marker keeps its default
                    // argument.
                    if (a->is_boolean())
                        mk.arg = a->get<bool>();
                    else if (a->is_number_integer() && a->get<int64_t>() >= INT32_MIN &&
                             a->get<int64_t>() <= INT32_MAX)
                        mk.arg = a->get<int>();
                    else if (a->is_number())
                        mk.arg = a->get<float>();
                    else if (a->is_string())
                        mk.arg = a->get<std::string>();
                    else
                        s.Error(file, w.Key("arg"),
                                "expected a marker argument (a bool, number or string), found " +
                                    Found(*a));
                }
                st.markers.push_back(std::move(mk));
            }
            // Markers may be written in any order. The stable sort keeps those with equal times in
            // file order, so the author decides which of two simultaneous calls stands first.
            std::stable_sort(
                st.markers.begin(), st.markers.end(),
                [](const AnimationMarker& a, const AnimationMarker& b) { return a.time < b.time; });
        }
        c.states.push_back(std::move(st));
    }

    void Curves(const Json& list, const Where& at, std::vector<Curve>& out) {
        // The position in this list is cast to CurveProperty below, so the order must match that
        // enum: "rotation" gives 3. A new property has to be added at the same place in both.
        static const std::vector<std::string> kProperties = {"x", "y", "scale", "rotation",
                                                             "alpha"};
        for (size_t i = 0; i < list.size(); ++i) {
            const Json& cv = list[i];
            const Where w = at.At(i);
            if (!cv.is_object()) {
                s.Error(file, w, "expected a curve { \"property\", \"keys\" }, found " + Found(cv));
                continue;
            }
            CheckKeys(s, cv, {"property", "keys"}, file, w, "a curve");
            Curve curve;
            std::string property;
            if (Str(cv, "property", w, property, true)) {
                auto p = std::find(kProperties.begin(), kProperties.end(), property);
                if (p == kProperties.end())
                    s.Error(file, w.Key("property"),
                            "expected x, y, scale, rotation or alpha, found " + Quoted(property) +
                                DidYouMean(property, kProperties));
                else
                    curve.property = static_cast<CurveProperty>(p - kProperties.begin());
            }
            auto keys = cv.find("keys");
            if (keys == cv.end() || !keys->is_array()) {
                s.Error(file, keys == cv.end() ? w : w.Key("keys"),
                        "expected keys [[time, value], ...], found " +
                            (keys == cv.end() ? std::string("none") : Found(*keys)));
            } else {
                for (size_t k = 0; k < keys->size(); ++k) {
                    const Json& key = (*keys)[k];
                    // The size is tested before the elements are touched, because indexing a
                    // constant JSON list past its end is undefined.
                    if (!key.is_array() || key.size() != 2 || !key[0].is_number() ||
                        !key[1].is_number()) {
                        s.Error(file, w.Key("keys").At(k),
                                "expected a key [time, value], found " + Found(key));
                        continue;
                    }
                    CurveKey ck{key[0].get<float>(), key[1].get<float>()};
                    // Compared with the last key kept, not the last one read: of the times 0, 2,
                    // 1, 3 the 1 is refused and the 3 accepted. Equal times pass, so a curve can
                    // jump at one moment.
                    if (!curve.keys.empty() && ck.time < curve.keys.back().time) {
                        s.Error(file, w.Key("keys").At(k),
                                "expected keys in time order, found " + NumberText(ck.time) +
                                    " after " + NumberText(curve.keys.back().time));
                        continue;
                    }
                    curve.keys.push_back(ck);
                }
            }
            out.push_back(std::move(curve));
        }
    }
};

}  // namespace

std::shared_ptr<AnimatorController> CompileController(Session& s, const Json& v,
                                                      const std::string& file, const Where& at) {
    return ControllerCompiler{s, file}.Compile(v, at);
}

// Appends to `out` without clearing it. `list` has to be a JSON list already, as State ensures
// through ListField.
void CompileCurves(Session& s, const Json& list, const std::string& file, const Where& at,
                   std::vector<Curve>& out) {
    ControllerCompiler{s, file}.Curves(list, at, out);
}

AnimatorControllerPtr Session::ControllerOf(const Json& v, const std::string& file,
                                            const Where& at) {
    if (v.is_null()) return nullptr;
    if (v.is_object()) {
        // Inline controllers are cached by the address of their JSON value, so the same place in a
        // document gives the same shared controller. This holds as long as the document stays
        // loaded and is not moved or changed.
        auto it = data.inlineControllers.find(&v);
        if (it != data.inlineControllers.end() || !Loading())
            return it != data.inlineControllers.end() ? it->second : nullptr;
        return data.inlineControllers[&v] = CompileController(*this, v, file, at);
    }
    if (!v.is_string()) {
        Error(file, at, "expected an animator controller (an object or a path), found " + Found(v));
        return nullptr;
    }
    auto path = PathOf(v, file, at);
    if (!path) return nullptr;
    auto it = data.controllerFiles.find(*path);
    // A null entry marks a file that failed before: the reason is repeated for this place, if the
    // path was at fault, and the file is not read again.
    if (it != data.controllerFiles.end()) {
        if (!it->second) ReportCachedFailure(*this, *path, file, at);
        return it->second;
    }
    if (!Loading()) return nullptr;
    // The entry exists before the read, so a failure leaves null in it and later references take
    // the branch above.
    auto& slot = data.controllerFiles[*path];
    if (auto doc = ReadJson(*path, file, at)) {
        // The file's own JSON is gone after this: a controller keeps no reference into it.
        auto c = CompileController(*this, *doc, *path, Where{});
        if (c) c->path = *path;
        slot = std::move(c);
    }
    return slot;
}

// ------------------------------------------------------------------ media

// Why an image file's data cannot be used ("" when it can), read whole as a decoder reads
// it: with its pixels inflated, or (`inflate` false) only its chunks and their checksums.
std::string ImageDataProblem(const fs::path& located, const std::string& path, bool inflate) {
    std::string why;
    // Reading stops at the size limit, which bounds the memory one image can take here; ImageOf
    // turns away larger files before it gets this far.
    const auto bytes = ReadBytes(located, kMaxImageFileBytes);
    if (!bytes) return "file " + Quoted(path) + " cannot be read";
    if (!VerifyPngData(*bytes, &why, inflate))
        return "expected a PNG image, found " + Quoted(path) + ": " + why;
    return {};
}

namespace {

// The image file at a story path: found and its PNG header read once per load.
ImageFile& ImageOf(StoryData& data, const std::string& path) {
    // A failure is stored like a success, with its text in `error`, so the file is examined once
    // and SpriteOf can repeat the message at each place that names it.
    auto img = data.images.find(path);
    if (img == data.images.end()) {
        ImageFile info;
        fs::path located;
        // Read ahead on a worker when the story's files name it; else here.
        std::optional<StoryReadAhead::ImageHead> ahead;
        if (data.readAhead) ahead = data.readAhead->TakeImage(path);
        if (ahead)
            located = ahead->located;
        else
            info.error = Locate(data, path, &located);
        if (info.error.empty()) {
            // The header first: an image too large to decode is refused before its data is
            // read; then the whole file is checked as a decoder reads it, so a truncated or
            // corrupt image is found here rather than when it is first drawn.
            std::error_code sizeError;
            uint64_t fileSize = 0;
            std::optional<std::string> bytes;
            if (ahead) {
                // A size the worker could not take is turned into an error code, so the read-ahead
                // case and the direct one go through the same tests below.
                if (!ahead->fileSize) sizeError = std::make_error_code(std::errc::io_error);
                fileSize = ahead->fileSize.value_or(0);
                bytes = std::move(ahead->head);
            } else {
                fileSize = fs::file_size(located, sizeError);
                // The header stands at the very start of a PNG: signature and first chunk take 33
                // bytes, so a small read is enough to learn the size.
                bytes = ReadBytes(located, 4096);
            }
            std::string why;
            auto size = bytes ? ReadPngSize(*bytes, &why) : std::nullopt;
            std::string tooLarge;
            if (size)
                tooLarge = ImageSizeProblem(static_cast<uint64_t>(size->first),
                                            static_cast<uint64_t>(size->second));
            // The order matters: the dimensions exist only if the bytes were read and parsed, and
            // the costly check of the data comes after both size limits.
            if (!bytes || sizeError) {
                info.error = "file " + Quoted(path) + " cannot be read";
            } else if (!size) {
                info.error = "expected a PNG image, found " + Quoted(path) + ": " + why;
            } else if (!tooLarge.empty()) {
                info.error = "expected a PNG image the reader can decode, found " + Quoted(path) +
                             ": " + tooLarge;
            } else if (fileSize > kMaxImageFileBytes) {
                info.error = "expected an image file of at most 64 MiB, found " + Quoted(path) +
                             " of " + std::to_string(fileSize) + " bytes";
            } else if (data.imageChecks) {
                // Inflating is the costly part: a worker does it while the load goes on, and
                // the image is taken as sound until its result comes (LoadStory's end).
                info.width = size->first, info.height = size->second;
                // Found sound ahead already: nothing is left to wait for.
                const bool sameCheck = ahead && data.readAhead->ChecksPixels();
                std::optional<std::string> checked;
                // This asks without waiting. An empty answer means the image was found sound, and
                // no check is queued. A known failure is queued like an unknown result, so that
                // FinishImageChecks reports it at all the places noted by then.
                if (sameCheck) checked = data.readAhead->ImageDataProblemIfChecked(path);
                if (!checked || !checked->empty()) {
                    std::shared_ptr<StoryReadAhead> checking = sameCheck ? data.readAhead : nullptr;
                    // Captured by value because the job may run after this function has returned;
                    // the shared pointer also keeps the read-ahead alive until then. If that has
                    // no result to give, the job reads and checks the file itself.
                    info.pixelCheck = data.imageChecks->Add([located, path, checking] {
                        if (checking)
                            if (auto result = checking->ImageDataProblem(path)) return *result;
                        return ImageDataProblem(located, path, true);
                    });
                }
            } else {
                const bool pixels = data.imageCheck == ImageCheck::Pixels;
                std::optional<std::string> checked;
                // A result from the read-ahead counts only if it made the same kind of check: a
                // checksum test must not stand in for an inflated one.
                if (ahead && data.readAhead->ChecksPixels() == pixels)
                    checked = data.readAhead->ImageDataProblem(path);
                info.error =
                    checked ? std::move(*checked) : ImageDataProblem(located, path, pixels);
                // The dimensions are filled in for sound images only; an image with an error keeps
                // its defaults.
                if (info.error.empty()) info.width = size->first, info.height = size->second;
            }
            info.absolutePath = located.string();
        }
        img = data.images.emplace(path, std::move(info)).first;
    }
    return img->second;
}

// A place naming an image whose pixels are still being checked: told if the check fails.
void NamedWhileChecked(StoryData& data, ImageFile& image, const std::string& file,
                       const Where& at) {
    // No pending number means that the image was settled before, so there is nothing to note.
    if (!image.pixelCheck) return;
    if (data.imageChecks->Passed(*image.pixelCheck)) {
        image.pixelCheck.reset(), image.namedAt.clear();  // sound: nothing to tell anyone
        return;
    }
    // Noted as text, since the Where chain belongs to the caller and is gone by the time the
    // result is known.
    image.namedAt.emplace_back(file, at.Pointer());
}

}  // namespace

void FinishImageChecks(StoryData& data, ProblemList& problems) {
    // Without deferred checks the images were judged on the spot in ImageOf, so there is nothing
    // to collect.
    if (!data.imageChecks) return;
    const std::vector<std::string> results = data.imageChecks->Finish();
    // From here on ImageOf checks new images at once, and a second call of this function returns
    // at its first test.
    data.imageChecks.reset();
    for (auto& [path, image] : data.images) {
        if (!image.pixelCheck) continue;
        // pixelCheck is the number that Add gave the job and the index of its result. An empty
        // result means a sound image; otherwise each noted place gets the same message.
        image.error = results[*image.pixelCheck];
        if (!image.error.empty())
            for (auto& [file, pointer] : image.namedAt) problems.Add({file, pointer, image.error});
        image.pixelCheck.reset();
        image.namedAt.clear();
    }
}

namespace {

// What a sprite value asks for: its image, and the part, borders and filter of the object
// form { "image", "rect", "border", "filter" }.
struct SpriteForm {
    // `image` points into the JSON and imageAt links to the caller's Where, so a form must not
    // outlive the SpriteOf call that made it. The has flags tell a part or border that was left
    // out from one made of zeros.
    const Json* image = nullptr;
    Where imageAt;
    float part[4] = {0, 0, 0, 0};  // x, y, w, h
    bool hasPart = false;
    float border[4] = {0, 0, 0, 0};  // left, bottom, right, top
    bool hasBorder = false;
    SpriteFilter filter = SpriteFilter::Default;
};

// Reads four numbers of 0 up to `max` into `into`; false when `v` is not that.
bool ReadQuad(const Json& v, double max, float* into) {
    // All four numbers are checked before the first is written, so `into` is unchanged when the
    // result is false.
    if (!v.is_array() || v.size() != 4 || !std::all_of(v.begin(), v.end(), [max](const Json& e) {
            return e.is_number() && e.get<double>() >= 0 && e.get<double>() <= max;
        }))
        return false;
    for (size_t i = 0; i < 4; ++i) into[i] = v[i].get<float>();
    return true;
}

// The object form's fields; false (said) at the first one that is wrong.
bool ReadSpriteObject(Session& s, const Json& v, const std::string& file, const Where& at,
                      SpriteForm& form) {
    // An unknown key is reported but does not stop the sprite; only a missing image or a bad value
    // does.
    CheckKeys(s, v, {"image", "rect", "border", "filter"}, file, at, "a sprite");
    auto it = v.find("image");
    if (it == v.end()) {
        s.Error(file, at,
                "expected a sprite { \"image\": PATH, \"rect\": [x, y, w, h] }, found no "
                "\"image\"");
        return false;
    }
    form.image = &*it;
    form.imageAt = at.Key("image");
    if (auto r = v.find("rect"); r != v.end()) {
        // Infinity as the limit leaves the lower bound alone in force. Whether the part lies
        // inside the image is decided in FitsImage, once the image's size is known.
        if (!ReadQuad(*r, std::numeric_limits<double>::infinity(), form.part)) {
            s.Error(file, at.Key("rect"),
                    "expected a part of the image [x, y, w, h] (numbers of 0 or more), found " +
                        Found(*r));
            return false;
        }
        form.hasPart = true;
    }
    if (auto b = v.find("border"); b != v.end()) {
        if (!ReadQuad(*b, 1e6, form.border)) {
            s.Error(file, at.Key("border"),
                    "expected borders [left, bottom, right, top] (pixels, 0 or more), found " +
                        Found(*b));
            return false;
        }
        form.hasBorder = true;
    }
    if (auto f = v.find("filter"); f != v.end()) {
        // Comparing JSON with a string is false for a value of another type, so a number or list
        // falls through to the error without a test of its own.
        if (*f == "linear") {
            form.filter = SpriteFilter::Linear;
        } else if (*f == "point") {
            form.filter = SpriteFilter::Point;
        } else {
            s.Error(file, at.Key("filter"),
                    "expected a filter \"linear\" or \"point\", found " + Found(*f));
            return false;
        }
    }
    return true;
}

// The key of one sprite of an image: the same path, part, borders and filter share it.
std::string SpriteKey(const std::string& path, const SpriteForm& form) {
    // A part [0, 0, 16, 16] of a.png with the point filter gives "a.png|0|0|16|16|point". The word
    // "border" is needed: without it a border alone would give the same key as a part with the
    // same four numbers.
    std::string key = path;
    if (form.hasPart)
        for (float p : form.part) key += "|" + NumberText(p);
    if (form.hasBorder) {
        key += "|border";
        for (float b : form.border) key += "|" + NumberText(b);
    }
    if (form.filter != SpriteFilter::Default)
        key += form.filter == SpriteFilter::Point ? "|point" : "|linear";
    return key;
}

// "[a, b, c, d]" of four numbers, for messages.
std::string QuadText(const float* q) {
    return "[" + NumberText(q[0]) + ", " + NumberText(q[1]) + ", " + NumberText(q[2]) + ", " +
           NumberText(q[3]) + "]";
}

// Whether the part lies inside the image and the borders fit in the part (said when not).
bool FitsImage(Session& s, const SpriteForm& form, const ImageFile& info, const std::string& file,
               const Where& at) {
    const float* part = form.part;
    // A part may touch the edge: in an image 64 wide, x 48 with w 16 ends at 64 and fits, while w
    // 17 is refused. The lower side needs no test, as ReadQuad accepts no negative numbers.
    if (form.hasPart && (part[0] + part[2] > static_cast<float>(info.width) ||
                         part[1] + part[3] > static_cast<float>(info.height))) {
        s.Error(file, at.Key("rect"),
                "expected a part inside the image (" + std::to_string(info.width) + " x " +
                    std::to_string(info.height) + "), found " + QuadText(part));
        return false;
    }
    // Borders are measured against the sprite, which is the part if there is one and the whole
    // image otherwise. In a sprite 16 wide, left 8 and right 8 still fit and leave no middle.
    const float partW = form.hasPart ? part[2] : static_cast<float>(info.width);
    const float partH = form.hasPart ? part[3] : static_cast<float>(info.height);
    const float* border = form.border;
    if (border[0] + border[2] > partW || border[1] + border[3] > partH) {
        s.Error(file, at.Key("border"),
                "expected borders that fit in the sprite (" + NumberText(partW) + " x " +
                    NumberText(partH) + "), found " + QuadText(border));
        return false;
    }
    return true;
}

SpritePtr MakeSprite(const std::string& path, const SpriteForm& form, const ImageFile& info) {
    const float* part = form.part;
    auto sprite = std::make_shared<Platform::Sprite>();
    sprite->border = {form.border[0], form.border[1], form.border[2], form.border[3]};
    sprite->filter = form.filter;
    sprite->path = path;
    sprite->fileName = fs::path(path).filename().string();
    sprite->absolutePath = info.absolutePath;
    sprite->imageWidth = info.width;
    sprite->imageHeight = info.height;
    // The file gives a corner and a size, but the sprite's rect holds the centre and the size: the
    // part [16, 0, 32, 32] becomes centre (32, 16) with size (32, 32). Without a part the rect
    // covers the whole image.
    if (form.hasPart)
        sprite->rect = {{part[0] + part[2] * 0.5f, part[1] + part[3] * 0.5f}, {part[2], part[3]}};
    else
        sprite->rect = {{info.width * 0.5f, info.height * 0.5f},
                        {static_cast<float>(info.width), static_cast<float>(info.height)}};
    return sprite;
}

}  // namespace

SpritePtr Session::SpriteOf(const Json& v, const std::string& file, const Where& at) {
    if (v.is_null()) return nullptr;
    SpriteForm form;
    // A plain path is treated as the object form with nothing but an image, so the code after this
    // has one case. ReadSpriteObject replaces both values for an object.
    form.image = &v;
    form.imageAt = at;
    if (v.is_object()) {
        if (!ReadSpriteObject(*this, v, file, at, form)) return nullptr;
    } else if (!v.is_string()) {
        Error(file, at,
              "expected a sprite (a path or { \"image\", \"rect\", \"border\", \"filter\" }), "
              "found " +
                  Found(v));
        return nullptr;
    }
    auto path = PathOf(*form.image, file, form.imageAt);
    if (!path) return nullptr;
    std::string key = SpriteKey(*path, form);
    // Only finished sprites are cached here. A sprite that failed goes through ImageOf again,
    // which keeps the image's error and so does not read the file a second time.
    if (auto it = data.sprites.find(key); it != data.sprites.end()) {
        // A cached sprite may rest on an image still being checked. This place has to be noted as
        // well, or a later failure would be told only where the sprite was first made.
        if (auto img = data.images.find(*path); data.imageChecks && img != data.images.end())
            NamedWhileChecked(data, img->second, file, form.imageAt);
        return it->second;
    }
    if (!Loading()) return nullptr;

    ImageFile& info = ImageOf(data, *path);
    if (!info.error.empty()) {
        Error(file, form.imageAt, info.error);
        return nullptr;
    }
    // Noted before the part is tested, so a corrupt image is reported at this place even if its
    // rect or border is wrong too.
    NamedWhileChecked(data, info, file, form.imageAt);
    if (!FitsImage(*this, form, info, file, at)) return nullptr;
    SpritePtr sprite = MakeSprite(*path, form, info);
    data.sprites.emplace(std::move(key), sprite);
    return sprite;
}

AudioClipPtr Session::ClipOf(const Json& v, const std::string& file, const Where& at) {
    if (v.is_null()) return nullptr;
    if (!v.is_string()) {
        Error(file, at, "expected an audio clip (a path), found " + Found(v));
        return nullptr;
    }
    auto path = PathOf(v, file, at);
    if (!path) return nullptr;
    auto it = data.clips.find(*path);
    if (it == data.clips.end()) {
        if (!Loading()) return nullptr;
        // Holds either a clip or an error, and both are cached: the file is examined once, and the
        // error is repeated for each place that names it.
        Loaded<AudioClipPtr> entry;
        fs::path located;
        // Read ahead on a worker when the story's files name it; else here.
        std::optional<StoryReadAhead::SoundHead> ahead;
        if (data.readAhead) ahead = data.readAhead->TakeSound(*path);
        if (ahead)
            located = ahead->located;
        else
            entry.error = Locate(data, *path, &located);
        std::error_code error;
        // After a failed Locate there is no path to ask about, so the size is 0 and the stored
        // error decides the rest.
        const uint64_t fileSize = !entry.error.empty() ? 0
                                  : ahead              ? ahead->fileSize
                                                       : fs::file_size(located, error);
        // Tested before the file is read, because the whole sound may be loaded to learn its
        // format and length.
        if (entry.error.empty() && fileSize > kMaxAudioFileBytes)
            entry.error = "expected an audio file of at most 64 MiB, found " + Quoted(*path) +
                          " of " + std::to_string(fileSize) + " bytes";
        if (entry.error.empty()) {
            bool read = false;
            std::string why;
            std::optional<AudioFormat> format;
            if (ahead) {
                read = ahead->read;
                format = std::move(ahead->format);
                why = std::move(ahead->why);
            } else {
                const auto bytes = ReadBytes(located, kMaxAudioFileBytes);
                read = bytes.has_value();
                if (bytes) format = ReadAudioFormat(*bytes, &why);
            }
            // Worked out only when a format was found. The tests below then go from the file to
            // its kind to its playability, and the first failure gives the message.
            const std::string unplayable =
                format ? ClipFormatProblem(format->sampleRate, format->channels, format->length)
                       : std::string();
            if (!read) {
                entry.error = "file " + Quoted(*path) + " cannot be read";
            } else if (!format) {
                entry.error =
                    "expected a WAV or Ogg Vorbis sound, found " + Quoted(*path) + ": " + why;
            } else if (!unplayable.empty()) {
                entry.error = "expected a sound the mixer can play, found " + Quoted(*path) +
                              " with " + unplayable;
            } else {
                auto clip = std::make_shared<AudioClip>();
                clip->path = *path;
                clip->name = fs::path(*path).filename().string();
                clip->absolutePath = located.string();
                clip->length = format->length;
                entry.value = std::move(clip);
            }
        }
        it = data.clips.emplace(*path, std::move(entry)).first;
    }
    // Reached for cached and fresh entries alike, so each reference to a bad sound is told; the
    // value returned is then null.
    if (!it->second.error.empty()) Error(file, at, it->second.error);
    return it->second.value;
}

FontPtr Session::FontOf(const Json& v, const std::string& file, const Where& at) {
    // An empty string means no font, as null does. Sprites and clips differ: there PathOf reports
    // an empty string as a mistake.
    if (v.is_null() || (v.is_string() && v.get_ref<const std::string&>().empty())) return nullptr;
    if (v.is_object()) return FontFamilyOf(v, file, at);
    if (!v.is_string()) {
        Error(file, at,
              "expected a font (a path to a TrueType file, or { \"regular\", \"bold\", "
              "\"italic\", \"boldItalic\" }), found " +
                  Found(v));
        return nullptr;
    }
    auto path = PathOf(v, file, at);
    if (!path) return nullptr;
    auto it = data.fonts.find(*path);
    if (it == data.fonts.end()) {
        if (!Loading()) return nullptr;
        Loaded<FontPtr> entry;
        fs::path located;
        entry.error = Locate(data, *path, &located);
        if (entry.error.empty()) {
            // Just the first four bytes are read, enough to recognize the kind of file; the rest
            // of the font is not examined here. An unreadable file leaves `magic` empty and gets
            // the same message as a wrong one.
            auto bytes = ReadBytes(located, 4);
            const std::string magic = bytes ? *bytes : std::string();
            // The length 4 is needed because the literal holds NUL characters: without it the
            // string would end at the first one and be empty.
            if (magic != std::string("\0\1\0\0", 4) && magic != "true" && magic != "OTTO" &&
                magic != "ttcf") {
                entry.error = "expected a TrueType font, found " + Quoted(*path);
            } else {
                auto font = std::make_shared<Platform::Font>();
                font->path = *path;
                font->absolutePath = located.string();
                entry.value = std::move(font);
            }
        }
        // Stored by path whether it worked or not, so several families that share a file open it
        // once.
        it = data.fonts.emplace(*path, std::move(entry)).first;
    }
    if (!it->second.error.empty()) Error(file, at, it->second.error);
    return it->second.value;
}

FontPtr Session::FontFamilyOf(const Json& v, const std::string& file, const Where& at) {
    CheckKeys(*this, v, {"regular", "bold", "italic", "boldItalic"}, file, at, "a font family");
    auto regular = v.find("regular");
    if (regular == v.end() || !regular->is_string()) {
        Error(file, at, "expected a font family with a \"regular\" file, found none");
        return nullptr;
    }
    FontPtr base = FontOf(*regular, file, at.Key("regular"));
    // FontOf has dealt with the regular file and its messages. Without it there is no family,
    // whereas the other styles may be missing.
    if (!base) return nullptr;
    // A copy, because `base` is the cached font shared by everything that names the file alone;
    // writing the style paths into it would change those too. The family is not cached, but the
    // fonts behind it are.
    auto family = std::make_shared<Platform::Font>(*base);
    struct Style {
        const char* key;
        std::string Platform::Font::*path;
    };
    // Pairs each key with the member that receives its path, so one loop serves the three styles.
    for (const Style& style :
         {Style{"bold", &Platform::Font::boldPath}, Style{"italic", &Platform::Font::italicPath},
          Style{"boldItalic", &Platform::Font::boldItalicPath}}) {
        auto it = v.find(style.key);
        if (it == v.end() || it->is_null()) continue;
        if (!it->is_string()) {
            Error(file, at.Key(style.key),
                  "expected a path to a TrueType file, found " + Found(*it));
            continue;
        }
        // A style that cannot be loaded has been reported by FontOf and leaves its path as copied
        // from the base; the family is still returned.
        if (FontPtr f = FontOf(*it, file, at.Key(style.key)))
            (*family).*style.path = f->absolutePath;
    }
    return family;
}

}  // namespace Platform::loader
