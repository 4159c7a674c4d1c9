/*
 * Keeps a reader's progress in a JSON file and takes the story up again by replaying the frames
 * and inputs of the scene last kept. Load fills the progress, the settings and the kept place;
 * Start, which comes after it, hands them to the engine and either loads a scene afresh or replays
 * the kept one. From then on Input and EndFrame record the playing scene in current_, and Save
 * copies that to kept_ and writes the file. The two places differ on purpose: during a launch or
 * in a menu scene, kept_ still holds the earlier scene.
 */
#include "app/Progress.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>
#include <system_error>

#include "app/InputScript.h"
#include "app/Runner.h"
#include "app/render/FileOutput.h"
#include "platform/core/DataAsset.h"
#include "platform/core/Engine.h"
#include "platform/core/Trace.h"
#include "platform/services/AppServices.h"
#include "platform/story/StoryLoader.h"

namespace App {

using Json = nlohmann::json;
namespace fs = std::filesystem;

namespace {

constexpr const char* kFormat = "comicstage progress";
constexpr int kFormatVersion = 1;
// Measured on the engine's clock, not the wall clock: EndFrame compares it with engine.time().
constexpr double kSaveEverySeconds = 5;
// Load checks the file's size against this before it reads the content into memory.
constexpr uintmax_t kMaxProgressBytes = 16u * 1024 * 1024;

// Turns a story's name or version into a part of a file name. Path separators become '_', so the
// result cannot name another folder, and an empty string or a leading dot gets a '_' in front: "My
// Tale" gives "My_Tale", ".x" gives "_.x". It works byte by byte, so a two-byte UTF-8 character
// becomes two underscores.
std::string SafeName(const std::string& s) {
    std::string out;
    for (char c : s) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
        out += ok ? c : '_';
    }
    if (out.empty() || out[0] == '.') out.insert(out.begin(), '_');
    return out;
}

// The value is wrapped in an object whose one key names its type, such as {"int": 3}, so that
// JsonValue restores the same alternative of the variant instead of guessing from the number's
// form. A value of no listed type gives null, which JsonValue refuses; BeginScene leaves unset
// values out beforehand.
Json ValueJson(const Platform::Value& v) {
    if (const bool* b = std::get_if<bool>(&v)) return {{"bool", *b}};
    if (const int* i = std::get_if<int>(&v)) return {{"int", *i}};
    if (const float* f = std::get_if<float>(&v)) return {{"float", *f}};
    if (const std::string* s = std::get_if<std::string>(&v)) return {{"string", *s}};
    return nullptr;
}

// The inverse of ValueJson. It throws on anything but an object with exactly one known key; Load
// catches that and sets the whole file aside.
Platform::Value JsonValue(const Json& j) {
    if (!j.is_object() || j.size() != 1) throw std::runtime_error("a variable's value");
    // The key through the object's own iterator: a binding to items() would outlive it.
    const auto it = j.begin();
    const std::string& kind = it.key();
    const Json& v = it.value();
    if (kind == "bool") return v.get<bool>();
    if (kind == "int") return v.get<int>();
    if (kind == "float") return v.get<float>();
    if (kind == "string") return v.get<std::string>();
    throw std::runtime_error("a variable's value");
}

}  // namespace

ProgressKeeper::ProgressKeeper(const Platform::Story& story, fs::path file, std::ostream& err,
                               std::string fingerprint)
    : story_(story), file_(std::move(file)), err_(err), fingerprint_(std::move(fingerprint)) {
    // Without a fingerprint from the caller, the constructor reads the story's whole folder to
    // compute one.
    if (fingerprint_.empty()) fingerprint_ = FingerprintOf(story_);
}

// Relative values of the variables are ignored, since the folder would then depend on the working
// directory. With neither variable usable the result is an empty path.
fs::path ProgressKeeper::DefaultFolder() {
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && data[0] == '/')
        return fs::path(data) / "comicstage";
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return fs::path(home) / ".local" / "share" / "comicstage";
    return {};
}

// Name and version are both part of the file name, so two versions of a story keep separate
// progress: "Tale" at "1.0" gives Tale-1.0.json.
fs::path ProgressKeeper::FileFor(const fs::path& folder, const Platform::Story& story) {
    return folder / (SafeName(story.name) + "-" + SafeName(story.version) + ".json");
}

// FNV-1a over every file's story-relative path and bytes, in path order.
std::string ProgressKeeper::FingerprintOf(const Platform::Story& story) {
    std::vector<fs::path> files;
    std::error_code ec;
    fs::recursive_directory_iterator it(story.folder, fs::directory_options::skip_permission_denied,
                                        ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        std::error_code fileEc;
        if (it->is_regular_file(fileEc)) files.push_back(it->path());
    }
    // Directory iteration has no specified order, and the hash depends on the order of its input,
    // so the same files must be sorted to give the same fingerprint.
    std::sort(files.begin(), files.end());
    uint64_t h = 1469598103934665603ull;
    auto mix = [&](const char* p, size_t n) {
        for (size_t i = 0; i < n; ++i)
            h = (h ^ static_cast<unsigned char>(p[i])) * 1099511628211ull;
    };
    char buffer[65536];
    for (const fs::path& f : files) {
        const std::string rel = f.lexically_relative(story.folder).generic_string();
        // The extra byte is the string's terminating zero. It separates the path from the content,
        // so a file "a" holding "bc" is not mixed as the same bytes as a file "ab" holding "c".
        mix(rel.data(), rel.size() + 1);
        std::ifstream in(f, std::ios::binary);
        // The last block is usually short: read() then fails although gcount() is above zero, and
        // the second condition lets that remainder be mixed too.
        while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
            mix(buffer, static_cast<size_t>(in.gcount()));
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    return hex;
}

// Moves the file out of the way so that the next Save does not write over it, then resets what was
// loaded to defaults. The first free name is taken: .damaged, then .damaged-2, .damaged-3 and so
// on.
void ProgressKeeper::SetAside(const std::string& why) {
    fs::path aside = file_.string() + ".damaged";
    std::error_code ec;
    for (int n = 2; fs::exists(aside, ec) && n < 1000; ++n)
        aside = file_.string() + ".damaged-" + std::to_string(n);
    fs::rename(file_, aside, ec);
    Platform::Problem p;
    p.file = file_.string();
    p.message = "the reader's progress is " + why + "; set aside as " + aside.filename().string() +
                ", starting afresh";
    err_ << p.Format() << '\n';
    progress_ = {};
    settings_ = {};
    kept_ = {};
}

// Without a file this returns quietly and the defaults stand. Content that cannot be accepted goes
// through SetAside, so the caller gets no error and the story can start either way.
void ProgressKeeper::Load() {
    std::error_code ec;
    if (file_.empty() || !fs::exists(file_, ec)) return;
    const uintmax_t size = fs::file_size(file_, ec);
    if (ec || size > kMaxProgressBytes) return SetAside("unreadable or too large");
    std::ifstream in(file_, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    // With exceptions turned off here, bad JSON comes back as a discarded value. The field reads
    // further down do throw, and the catch at the end handles them.
    Json doc = Json::parse(bytes.str(), nullptr, false);
    if (doc.is_discarded()) return SetAside("damaged (not JSON)");
    if (!doc.is_object()) return SetAside("damaged (not a JSON object)");
    try {
        if (doc.value("format", "") != kFormat || doc.value("formatVersion", 0) != kFormatVersion)
            return SetAside("not a progress file of this version");
        if (doc.at("story").at("name") != story_.name ||
            doc.at("story").at("version") != story_.version)
            return SetAside("of another story");
        // The fields are read into locals and reach the members after the last one has been read,
        // so an exception halfway leaves no half-loaded mix.
        Platform::ReaderProgress p;
        p.reached = doc.at("reached").get<std::vector<std::string>>();
        p.finished = doc.at("finished").get<std::vector<std::string>>();
        p.answers =
            doc.at("answers").get<std::map<std::string, std::map<std::string, std::string>>>();
        Place place;
        if (const Json& r = doc.at("resume"); !r.is_null()) {
            place.scene = r.at("scene").get<std::string>();
            place.fingerprint = r.at("fingerprint").get<std::string>();
            place.random = r.at("random").get<std::array<uint32_t, 4>>();
            place.fixedPhase = r.at("fixedPhase").get<double>();
            place.fixedClock = r.at("fixedClock").get<bool>();
            // This field may be absent and then counts as false; the other fields of the place are
            // required.
            place.shownAtFrameEnd = r.value("shownAtFrameEnd", false);
            place.frames = r.at("frames").get<std::vector<double>>();
            for (const Json& i : r.at("inputs"))
                place.inputs.emplace_back(i.at(0).get<double>(), i.at(1).get<std::string>());
            for (const auto& [asset, value] : r.at("variables").items())
                place.variables[asset] = JsonValue(value);
            // Written as a negated range so that a NaN is refused too, along with zero and
            // negative times.
            for (double dt : place.frames)
                if (!(dt > 0 && dt < 1e6)) throw std::runtime_error("a frame time");
            if (std::find(story_.sceneNames.begin(), story_.sceneNames.end(), place.scene) ==
                story_.sceneNames.end())
                place = {};  // the story lost that scene: nowhere to resume
        }
        Platform::ReaderSettings settings;
        // The settings block may be absent as a whole, which leaves the defaults, but once present
        // it needs all its fields. Numbers out of range are clamped instead of refused: a
        // musicVolume of 1.5 becomes 1.
        if (auto it = doc.find("settings"); it != doc.end()) {
            const Json& j = *it;
            settings.textScale =
                std::clamp(j.at("textScale").get<float>(), Platform::ReaderSettings::kMinTextScale,
                           Platform::ReaderSettings::kMaxTextScale);
            settings.musicVolume = std::clamp(j.at("musicVolume").get<float>(), 0.0f, 1.0f);
            settings.soundVolume = std::clamp(j.at("soundVolume").get<float>(), 0.0f, 1.0f);
            settings.reducedMotion = j.at("reducedMotion").get<bool>();
            settings.language = j.at("language").get<std::string>();
        }
        p.canResume = !place.scene.empty();
        settings_ = settings;
        progress_ = std::move(p);
        kept_ = std::move(place);
    } catch (const std::exception&) {
        return SetAside("damaged (a field is missing or of the wrong kind)");
    }
}

// Returns true when the kept scene was taken up and false when the given scene was loaded instead.
// goLive runs once on either path: before the scene loads on a fresh start, but after the replay
// on a resume, so that the replayed frames run before it.
bool ProgressKeeper::Start(Platform::Engine& engine, const std::string& scene, bool resume,
                           double time, int64_t frame, bool replayEndsThere,
                           const std::function<void()>& goLive) {
    started_ = true;
    progress_.canResume = !kept_.scene.empty();
    progress_.continueWanted = progress_.forgetWanted = progress_.checkpointWanted = false;
    progress_.menuShown = false;
    engine.app().progress() = progress_;
    engine.app().settings() = settings_;
    if (choose_) choose_(engine);
    const bool replay = resume && !kept_.scene.empty();
    const Place& place = kept_;
    // The kept variables are restored even when the scene itself is not resumed, and before a
    // scene is loaded, so that the scene starts with them in place.
    if (!kept_.scene.empty())
        for (const auto& asset : engine.assets())
            if (auto v = place.variables.find(asset->assetPath); v != place.variables.end())
                asset->RestoreValue(v->second);
    // While this is set, Save leaves kept_ alone, so the scenes shown at launch do not replace the
    // place the reader could return to. EndFrame clears it once a menu has been shown.
    launching_ = !replay && !story_.resumeAtLaunch;
    lastSave_ = time;
    if (!replay) {
        goLive();
        engine.StartClockAt(time, frame, time);
        engine.LoadSceneNow(scene);
        if (Platform::Scene* active = engine.ActiveScene()) BeginScene(engine, active->name);
        return false;
    }
    // Recorded frames and inputs fit just the story files they were made with. If the fingerprint
    // differs, neither is replayed, and the kept scene starts from its beginning.
    const bool same = place.fingerprint == fingerprint_;
    std::vector<double> frames = same ? place.frames : std::vector<double>{};
    double sum = 0;
    for (double dt : frames) sum += dt;
    double start = time;
    int64_t startFrame = frame;
    if (replayEndsThere && !frames.empty()) {
        // The replayed frames end just before the live ones, as the same run played them (at a
        // launch, before time 0).
        startFrame = frame - static_cast<int64_t>(frames.size());
        // On a fixed clock the start is the frame number times the frame length, which avoids the
        // rounding a long sum collects. Four frames of 0.25 before frame 0 at time 0 give
        // startFrame -4 and start -1; on a free clock, time - sum gives the same here.
        start = engine.fixedFrameClock() ? static_cast<double>(startFrame) * frames[0] : time - sum;
    }
    // Set before the scene loads, so that random draws from here on repeat those of the recorded
    // session.
    engine.random().SetState(place.random);
    if (place.shownAtFrameEnd && !frames.empty()) {
        // The scene first showed at the end of a frame: an empty frame stands for that one, so
        // that the scene is built a frame before its first one, as it was.
        engine.StartClockAt(start - frames[0], startFrame - 1, start + place.fixedPhase);
        // The clock was set back by the length of this frame, so the scene's first recorded frame
        // still begins at start.
        engine.Frame(frames[0]);
    } else {
        engine.StartClockAt(start, startFrame, start + place.fixedPhase);
    }
    engine.LoadSceneNow(place.scene);
    // The kept inputs are script lines; their times (which may be before 0) are set after.
    std::string session;
    std::vector<double> times;
    for (const auto& [at, line] : place.inputs) {
        if (!same) break;
        // Each line gets a placeholder time to make it a valid script line; its real time goes
        // into times at the same index and is put back after parsing.
        session += "at 0 " + line + "\n";
        times.push_back(start + at);
    }
    ScriptParse parse = ParseInputScript(session, "progress");
    if (parse.HasErrors()) {  // a hand-edited file: the scene starts afresh
        parse.script.commands.clear();
        frames.clear();
    }
    for (size_t i = 0; i < parse.script.commands.size() && i < times.size(); ++i)
        parse.script.commands[i].time = times[i];
    {
        ScriptPlayer player(engine, parse.script, 60);
        player.Attach();
        for (double dt : frames) engine.Frame(dt);
        // The hook is cleared while the player still exists, so that no later frame calls into it
        // once this block ends.
        engine.SetFrameStartHook(nullptr);
    }
    goLive();
    // The session goes on from here: what was replayed stays part of it.
    current_ = place;
    // The place now belongs to the story as it is today, so the next save must carry today's
    // fingerprint.
    current_.fingerprint = fingerprint_;
    if (!same) {  // the scene starts afresh, shown before its first frame
        current_.frames.clear();
        current_.inputs.clear();
        current_.shownAtFrameEnd = false;
    }
    BeginSceneState(engine, same);
    // After a replay, new inputs are timed from the same start as the replayed ones. With no
    // frames replayed, the next Input or EndFrame sets the origin.
    originKnown_ = !frames.empty();
    origin_ = start;
    engine.Emit("progress", same ? "resumed " + place.scene + " after " +
                                       std::to_string(frames.size()) + " frames"
                                 : "the story changed since: " + place.scene + " starts afresh");
    return true;
}

// Resets the bookkeeping that goes with a scene's recording. With keepSession the timing is left
// as it is, because the recording continues; otherwise the origin is unknown until the first input
// or frame end.
void ProgressKeeper::BeginSceneState(Platform::Engine& engine, bool keepSession) {
    menuInScene_ = false;
    if (keepSession) return;
    fixedAtStart_ = engine.nextFixedTime();
    originKnown_ = false;
}

// Starts a new recording with what a later replay needs as its starting point: the random state,
// the kind of clock and the variables' values at this moment. Assets with nothing to save are
// skipped.
void ProgressKeeper::BeginScene(Platform::Engine& engine, const std::string& scene) {
    current_ = {};
    current_.scene = scene;
    current_.fingerprint = fingerprint_;
    current_.random = engine.random().State();
    current_.fixedClock = engine.fixedFrameClock();
    for (const auto& asset : engine.assets()) {
        Platform::Value v = asset->SavedValue();
        if (!std::holds_alternative<std::monostate>(v)) current_.variables[asset->assetPath] = v;
    }
    BeginSceneState(engine, false);
    engine.app().progress().MarkReached(scene);
}

// Times are stored relative to the scene's origin, so that a replay can begin at another moment:
// an input at 12.5 with origin 10 is kept as 2.5. An input that comes before the first frame end
// sets the origin itself and is stored at 0.
void ProgressKeeper::Input(double time, const std::string& line) {
    if (current_.scene.empty()) return;
    if (!originKnown_) {
        originKnown_ = true;
        origin_ = time;
    }
    current_.inputs.emplace_back(time - origin_, line);
}

// Call it once after each frame with that frame's length, since the recorded lengths are what
// Start plays back. The menu flag is handled first because it decides whether the save further
// down may replace the kept place.
void ProgressKeeper::EndFrame(Platform::Engine& engine, double dt) {
    Platform::Scene* active = engine.ActiveScene();
    Platform::ReaderProgress& p = engine.app().progress();
    if (p.menuShown) {
        p.menuShown = false;
        menuInScene_ = true;
        launching_ = false;
    }
    if (active && active->name != current_.scene) {
        // Saved after the scene's first frame, once it is known whether it is a menu.
        BeginScene(engine, active->name);
        // The frame that brought the scene up belongs to the previous one, so its length is not
        // recorded; this flag tells Start to put an empty frame in its place.
        current_.shownAtFrameEnd = true;
        sceneSaveDue_ = true;
        return;
    }
    if (!current_.scene.empty()) {
        if (!originKnown_) {
            originKnown_ = true;
            origin_ = engine.time();
            // The gap between the origin and the next fixed step, for example 10.015 - 10 = 0.015.
            // Start adds it to its own start time so that fixed steps fall at the same points
            // between frames.
            current_.fixedPhase = fixedAtStart_ - origin_;
        }
        current_.frames.push_back(dt);
    }
    if (p.forgetWanted) {
        p.forgetWanted = false;
        // Clearing kept_ would not be enough: without launching_ set, Save would copy the current
        // scene straight back into it.
        kept_ = {};
        launching_ = true;  // the scene playing now is not kept either
        Save(engine);
    } else if (sceneSaveDue_ || p.checkpointWanted ||
               engine.time() >= lastSave_ + kSaveEverySeconds) {
        // Due one frame after a scene change, when a checkpoint was asked for, or five seconds
        // after the last save: a save at 10 makes the next one due at 15.
        Save(engine);
    }
}

bool ProgressKeeper::Save(Platform::Engine& engine) {
    Platform::ReaderProgress& p = engine.app().progress();
    // The requests and the timer are reset before writing, so a failing save is tried again after
    // the usual interval and not on the next frame.
    p.checkpointWanted = false;
    sceneSaveDue_ = false;
    lastSave_ = engine.time();
    // During a launch or in a menu scene the older place stays and is written again, while reached
    // scenes, answers and settings are still brought up to date.
    if (!launching_ && !menuInScene_ && !current_.scene.empty()) kept_ = current_;
    progress_ = p;
    settings_ = engine.app().settings();
    // Without a file the progress lives in memory alone, and that counts as success.
    if (file_.empty()) return true;
    Json doc;
    doc["format"] = kFormat;
    doc["formatVersion"] = kFormatVersion;
    doc["story"] = {{"name", story_.name}, {"version", story_.version}};
    doc["reached"] = p.reached;
    doc["finished"] = p.finished;
    doc["answers"] = p.answers;
    doc["settings"] = {{"textScale", settings_.textScale},
                       {"musicVolume", settings_.musicVolume},
                       {"soundVolume", settings_.soundVolume},
                       {"reducedMotion", settings_.reducedMotion},
                       {"language", settings_.language}};
    if (kept_.scene.empty()) {
        doc["resume"] = nullptr;
    } else {
        // Created as an empty object, and the inputs as an empty array, so that a scene without
        // any is written as {} and [] and not as null.
        Json vars = Json::object();
        for (const auto& [asset, value] : kept_.variables) vars[asset] = ValueJson(value);
        Json inputs = Json::array();
        for (const auto& [at, line] : kept_.inputs) inputs.push_back({at, line});
        doc["resume"] = {{"scene", kept_.scene},
                         {"fingerprint", kept_.fingerprint},
                         {"random", kept_.random},
                         {"fixedPhase", kept_.fixedPhase},
                         {"fixedClock", kept_.fixedClock},
                         {"shownAtFrameEnd", kept_.shownAtFrameEnd},
                         {"frames", kept_.frames},
                         {"inputs", inputs},
                         {"variables", vars}};
    }
    std::string why;
    std::error_code ec;
    // An error here is not checked by itself; if the folder is missing, the write below fails and
    // reports it.
    fs::create_directories(file_.parent_path(), ec);
    if (!WriteFileAtomically(file_.string(), doc.dump(1) + "\n", 0600, &why)) {
        // Said once, not at every checkpoint, until a save succeeds again.
        if (!saveFailing_) {
            Platform::Problem problem;
            problem.file = file_.string();
            problem.message = "the reader's progress was not saved: " + why;
            err_ << problem.Format() << '\n';
        }
        saveFailing_ = true;
        return false;
    }
    // A success arms the message again, so a later failure is reported anew.
    saveFailing_ = false;
    return true;
}

}  // namespace App
