/*
 * Finds out what a reader can reach in a story by replaying it, or, given input scripts, how much
 * of it those scripts cover. ExploreStory loads the story, fills the ReplayContext the later steps
 * share and builds the inventory of elements. With --coverage, RunCoverage then plays the scripts
 * and ends the command; otherwise Search runs, and its result feeds the text report, the scripts,
 * the JSON and the graph. Script names are tied to findings by address, so the SearchResult has to
 * stay in place, with its lists unchanged, from Scripts until the JSON is written.
 */
#include "app/Explore.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <ostream>
#include <set>
#include <thread>

#include "app/AllTypes.h"
#include "app/ExploreGraph.h"
#include "app/ExploreSearch.h"
#include "app/InputScript.h"
#include "app/Progress.h"
#include "app/Runner.h"
#include "app/render/FileOutput.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/services/AppServices.h"
#include "platform/story/StoryLoader.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"

namespace App {

using namespace Platform;

namespace {

// Writes a whole file, checked through its close.
bool WriteFile(const std::filesystem::path& path, const std::string& text) {
    return WriteWholeFile(path.string(), text, nullptr);
}

// Gives a problem with an option or an output file the same form as one in a story, with the
// program's name in the place of the file.
void Complain(std::ostream& err, std::string location, std::string message) {
    Problem p;
    p.file = "comicstage";
    p.location = std::move(location);
    p.message = std::move(message);
    err << p.Format() << '\n';
}

// Every element of every scene as its file builds it, each scene in an engine of its own;
// `menu`: whether a scene holds a menu offering Continue.
Inventory BuildInventory(const ReplayContext& context, bool* menu) {
    Inventory inventory;
    for (const std::string& name : context.story->sceneNames) {
        Engine engine(*context.registry);
        engine.SetFixedFrameClock(true);
        engine.app().SetClockStart(context.clock);
        context.story->Install(engine);
        // A scene that does not load adds no elements. RunCoverage still lists the scene itself,
        // since it goes by sceneNames.
        if (!engine.LoadSceneNow(name)) continue;
        for (int i = 0; i < engine.LoadedSceneCount(); ++i)
            for (auto& root : engine.LoadedScene(i)->roots) {
                // `menu` is only ever switched on, so the caller has to start it at false. One
                // scene with a menu is enough, and after that HoldsMenu is no longer called.
                AddToInventory(*root, inventory);
                *menu = *menu || HoldsMenu(*root);
            }
    }
    return inventory;
}

// Always three decimals, so 1.5 reads 1.500.
std::string Seconds(double t) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", t);
    return text;
}

// Only 1 takes the singular: 0 paths, 1 path, 2 paths.
std::string Plural(size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string StepsText(const Finding& f) {
    return Plural(f.steps.size(), "action", "actions");
}

// ---------------------------------------------------------------- --coverage

struct Coverage {
    // A hit is an exact match, so keys have to be spelled as RunCoverage spells its items:
    // "scene:" and the name, or a key of the inventory. A key that matches no item changes nothing
    // in the count.
    std::set<std::string> covered;  // scene and element keys
};

// Text fields and drop-downs of the loaded scenes, with what they hold now.
void Entries(GameObject& o, std::map<const void*, std::string>& held, Coverage& coverage,
             bool note) {
    // A hidden object is passed over with everything below it, and `held` keeps its last value. A
    // change made while it was hidden is therefore noted in the frame it shows again.
    if (!o.ActiveInHierarchy()) return;
    // Compares a value with the one seen before and stores it for the next frame. With `note` off
    // it only stores, which sets the starting values of a launch. A component met for the first
    // time also only stores, so a field that comes up already filled does not count as filled by
    // the script.
    auto check = [&](const void* id, std::string now, std::string key) {
        auto it = held.find(id);
        if (note && it != held.end() && it->second != now) coverage.covered.insert(key);
        held[id] = std::move(now);
    };
    // A field has one key whatever is typed into it, while a drop-down has one for each option: a
    // change from 0 to 2 covers the element's key followed by #2, and option 0 stays uncovered.
    if (auto* f = o.GetComponent<InputField>()) check(f, f->text, ElementKey(o));
    if (auto* d = o.GetComponent<Dropdown>())
        check(d, std::to_string(d->value), ElementKey(o) + "#" + std::to_string(d->value));
    for (size_t i = 0; i < o.ChildCount(); ++i) Entries(*o.Child(i), held, coverage, note);
}

// Plays one script as `run` would and notes what it reaches: what each press lands on (seen
// at the end of the frame it went down in, before a tap's release clicks), the fields it
// fills and the options it picks, and the scenes shown.
void Cover(const ReplayContext& context, const InputScript& script, Coverage& coverage) {
    // Keyed by the address of the component, which means something only within one engine.
    std::map<const void*, std::string> held;
    int seen = -1;  // a relaunch brings a fresh engine: what it holds is new
    const std::vector<TraceLine> lines =
        PlayScript(context, script, [&](Engine& engine, int launch) {
            const bool first = launch != seen;
            // Has to happen before Entries runs: in the new engine an old address may belong to
            // another component, whose value would then look like a change.
            if (first) held.clear(), seen = launch;
            const Input& input = engine.input();
            for (int i = 0; i < input.touchCount(); ++i) {
                const Touch& t = input.GetTouch(i);
                // Only the frame a touch goes down in counts. A finger held or moved would
                // otherwise cover elements it merely passes over.
                if (t.phase != TouchPhase::Began) continue;
                // The press alone does not tell whether a tap or a drag will follow, so what
                // either would act on is noted; an empty key means there is no such target.
                for (const std::string& key :
                     {TapTarget(engine, t.position), DragTarget(engine, t.position)})
                    if (!key.empty()) coverage.covered.insert(key);
            }
            for (int i = 0; i < engine.LoadedSceneCount(); ++i)
                for (auto& root : engine.LoadedScene(i)->roots)
                    Entries(*root, held, coverage, !first);
        });
    // Scenes are taken from the trace once the script has played. rfind with position 0 tests only
    // the start of the text, and "show " has five characters, so "show Street" covers
    // "scene:Street".
    for (const TraceLine& line : lines)
        if (line.kind == "scene" && line.text.rfind("show ", 0) == 0)
            coverage.covered.insert("scene:" + line.text.substr(5));
}

int RunCoverage(const ExploreOptions& options, const ReplayContext& context,
                const Inventory& inventory, std::ostream& out, std::ostream& err) {
    // All scripts are read and all their problems printed before the command gives up, so one run
    // shows the mistakes of every file. Problems that are not errors are printed too but do not
    // stop it.
    std::vector<ScriptParse> scripts;
    bool bad = false;
    for (const auto& file : options.coverage) {
        scripts.push_back(ReadInputScript(file, context.registry));
        for (const Problem& p : scripts.back().problems) err << p.Format() << '\n';
        bad = bad || scripts.back().HasErrors();
    }
    if (bad) return kExitBadInput;
    // One set for all scripts: an item counts once, whichever of them reaches it and however
    // often.
    Coverage coverage;
    for (const ScriptParse& s : scripts) Cover(context, s.script, coverage);

    std::vector<std::pair<std::string, std::string>> items;
    for (const std::string& name : context.story->sceneNames)
        items.push_back({"scene:" + name, "scene " + name});
    for (const auto& [key, description] : inventory) items.push_back({key, description});
    size_t hit = 0;
    // A set's count is 0 or 1, so the sum is the number of items covered.
    for (const auto& item : items) hit += coverage.covered.count(item.first);
    // A story with nothing to cover counts as 100, which also avoids dividing by zero. Otherwise 3
    // of 8 gives 37.5.
    const double percent =
        items.empty() ? 100.0
                      : 100.0 * static_cast<double>(hit) / static_cast<double>(items.size());
    char share[32];
    std::snprintf(share, sizeof share, "%.1f%%", percent);
    out << "coverage: " << context.story->name << ": "
        << Plural(options.coverage.size(), "script", "scripts")
        << (options.coverage.size() == 1 ? " covers " : " cover ") << hit << " of " << items.size()
        << " choices (" << share << ")\n";
    for (const auto& [key, description] : items)
        out << (coverage.covered.count(key) ? "  covered  " : "  missed   ") << key << "  ("
            << description << ")\n";
    // Written before the minimum is tested, so a run that falls short still leaves its report.
    if (!options.json.empty()) {
        nlohmann::json j;
        j["story"] = context.story->name;
        j["percent"] = percent;
        j["covered"] = nlohmann::json::array();
        j["missed"] = nlohmann::json::array();
        for (const auto& [key, description] : items)
            j[coverage.covered.count(key) ? "covered" : "missed"].push_back(
                {{"item", key}, {"what", description}});
        if (!WriteFile(options.json, j.dump(2) + "\n")) {
            Complain(err, "--json", "cannot write " + options.json.string());
            return kExitBadInput;
        }
    }
    // The tiny allowance keeps a rounding error from failing a share that equals the minimum. The
    // test uses the figure before it is rounded for print, so 79.96 reads as 80.0% and still fails
    // a minimum of 80.
    if (options.minCoverage && percent + 1e-9 < *options.minCoverage) {
        char need[32];
        std::snprintf(need, sizeof need, "%g%%", *options.minCoverage);
        out << "result: coverage " << share << " is below --min-coverage " << need << '\n';
        return 1;
    }
    return kExitOk;
}

// ---------------------------------------------------------------- reports

// A path that restarts the app keeps the reader's progress between its launches, as a run
// with a fresh --save-dir folder does.
bool RestartsApp(const std::vector<Step>& steps) {
    return std::any_of(steps.begin(), steps.end(),
                       [](const Step& s) { return s.action.kind == ActionKind::Restart; });
}

std::string Header(const ExploreOptions& options, const std::string& what,
                   const std::vector<Step>& steps, double until, const std::string& file) {
    char untilText[32];
    // Rounded up and one more second, so the replay runs at least a full second past the moment of
    // interest: 12.3 gives 14, and 12 gives 13.
    std::snprintf(untilText, sizeof untilText, "%.0f", std::ceil(until) + 1);
    const bool restarts = RestartsApp(steps);
    std::string line = what;
    // A line break in the description would end the comment line and leave the rest to be read as
    // script, so control characters become spaces. Without the cast, the bytes of UTF-8 letters
    // would be negative where char is signed and would be blanked too.
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    return "# " + line +
           "\n# Found by comicstage explore; it replays to the same trace with\n#   comicstage "
           "run " +
           options.story.string() + " --input " + file + " --clock " + options.clock.ToString() +
           " --seed " + std::to_string(options.seed) + " --until " + untilText +
           (restarts ? " --save-dir NEW-FOLDER\n# (it restarts the app: name a new, empty folder "
                       "for the reader's progress)\n"
                     : "\n");
}

// Each byte of the key that is not an ASCII letter or digit becomes an underscore, and at most 48
// are kept. The index keeps names apart when two keys come out alike. Prefix element, index 3 and
// key Door#1 give element-3-Door_1.txt; an empty key gives just the prefix and index, as in
// error-1.txt.
std::string FileName(const std::string& prefix, size_t index, const std::string& key) {
    std::string name = prefix + "-" + std::to_string(index);
    std::string rest;
    for (char c : key) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        rest += ok ? c : '_';
        if (rest.size() >= 48) break;
    }
    return rest.empty() ? name + ".txt" : name + "-" + rest + ".txt";
}

// A script held in memory until WriteScripts. The name is relative to the --scripts folder and
// also stands in the replay command inside the text.
struct ScriptFile {
    std::string name;
    std::string text;
};

// One reproducing script per finding and per reached item.
std::vector<ScriptFile> Scripts(const ExploreOptions& options, const SearchResult& r,
                                std::map<const void*, std::string>& names) {
    std::vector<ScriptFile> files;
    auto add = [&](const void* id, const std::string& prefix, size_t index, const std::string& key,
                   const std::string& what, const std::vector<Step>& steps, double until) {
        ScriptFile f;
        // The name has to be made before the text, because Header puts it into the replay command.
        f.name = FileName(prefix, index, key);
        f.text = ScriptText(steps, Header(options, what, steps, until, f.name));
        // Findings and waiting states share this map, as the address alone tells them apart.
        // FindingJson and ReportJson look up the same addresses later.
        names[id] = f.name;
        files.push_back(std::move(f));
    };
    for (size_t i = 0; i < r.errors.size(); ++i)
        add(&r.errors[i], "error", i + 1, "", "error line: " + r.errors[i].description,
            r.errors[i].steps, r.errors[i].time);
    for (size_t i = 0; i < r.deadEnds.size(); ++i) {
        // deadEnds holds indexes into nodes. The script's time goes 60 seconds past the state, so
        // a replay shows a further minute in which nothing comes of waiting.
        const StateNode& n = r.nodes[r.deadEnds[i]];
        add(&n, "dead-end", i + 1, n.at.scene, "dead end in " + n.at.scene, n.steps, n.time + 60);
    }
    // The number is the place in the whole list, so items not reached leave gaps: with the second
    // scene unreached there are scene-1 and scene-3. substr(6) drops the "scene:" of the key,
    // which the prefix already says.
    for (size_t i = 0; i < r.scenes.size(); ++i)
        if (r.scenes[i].reached)
            add(&r.scenes[i], "scene", i + 1, r.scenes[i].key.substr(6), r.scenes[i].description,
                r.scenes[i].steps, r.scenes[i].time);
    for (size_t i = 0; i < r.elements.size(); ++i)
        if (r.elements[i].reached)
            add(&r.elements[i], "element", i + 1, r.elements[i].key,
                r.elements[i].key + " (" + r.elements[i].description + ")", r.elements[i].steps,
                r.elements[i].time);
    return files;
}

// One entry for each command: a step with several commands repeats its time and label, so each
// entry can be read alone.
nlohmann::json StepsJson(const std::vector<Step>& steps) {
    nlohmann::json list = nlohmann::json::array();
    for (const Step& s : steps)
        for (const std::string& c : s.action.command)
            list.push_back("at " + s.time + " " + c + "  # " + s.action.label);
    return list;
}

// time and script are there only for a reached item, and disabled only for one not reached, so
// whoever reads the JSON has to look at `reached` first. The file is left out when `names` has no
// entry for this finding.
nlohmann::json FindingJson(const Finding& f, const std::map<const void*, std::string>& names) {
    nlohmann::json j{{"item", f.key}, {"what", f.description}, {"reached", f.reached}};
    if (!f.reached && f.disabled) j["disabled"] = true;
    if (f.reached) {
        j["time"] = f.time;
        j["script"] = StepsJson(f.steps);
        if (auto it = names.find(&f); it != names.end()) j["file"] = it->second;
    }
    return j;
}

void TextReport(const ExploreOptions& options, const Story& story, const SearchResult& r,
                std::ostream& out) {
    out << "explore: " << story.name << ' ' << story.version << ": "
        << Plural(static_cast<size_t>(r.paths), "path", "paths") << ", "
        << Plural(r.nodes.size(), "waiting state", "waiting states") << ", " << Seconds(r.seconds)
        << " s\n";
    auto section = [&](const char* title, const std::vector<Finding>& list) {
        size_t reached = 0;
        for (const Finding& f : list) reached += f.reached ? 1 : 0;
        out << title << ": " << reached << " of " << list.size() << " reached\n";
        for (const Finding& f : list) {
            // Reached is tested before disabled, as in FindingJson, so an element that was reached
            // is listed as such whatever its disabled mark says.
            if (f.reached)
                out << "  reached      " << f.key << "  (" << f.description << "), " << StepsText(f)
                    << '\n';
            else if (f.disabled)
                out << "  disabled     " << f.key << "  (" << f.description
                    << "), shown but never enabled\n";
            else
                out << "  NOT REACHED  " << f.key << "  (" << f.description << ")\n";
        }
    };
    section("scenes", r.scenes);
    section("elements", r.elements);
    out << "error lines: " << r.errors.size() << '\n';
    for (const Finding& f : r.errors) {
        out << "  at " << Seconds(f.time) << ": " << f.description << "  (" << StepsText(f)
            << ")\n";
        for (const Step& s : f.steps)
            for (const std::string& c : s.action.command)
                out << "      at " << s.time << ' ' << c << "  # " << s.action.label << '\n';
    }
    out << "dead ends: " << r.deadEnds.size() << '\n';
    for (int i : r.deadEnds) {
        const StateNode& n = r.nodes[i];
        out << "  in " << n.at.scene << " at " << Seconds(n.time)
            << ": nothing a reader does and no waiting changes anything ("
            << Plural(n.steps.size(), "action", "actions") << ")\n";
        for (const Step& s : n.steps)
            for (const std::string& c : s.action.command)
                out << "      at " << s.time << ' ' << c << "  # " << s.action.label << '\n';
    }
    if (r.Complete()) {
        out << "unexplored: nothing, every branch was followed to its end\n";
    } else {
        // The two reasons are independent and may both appear: branches still waiting when a limit
        // stopped the search, and states not followed because of their depth.
        out << "unexplored:";
        if (r.unexplored > 0)
            out << ' ' << Plural(r.unexplored, "branch", "branches") << " left when " << r.stoppedBy
                << " was reached;";
        if (r.depthCuts > 0)
            out << ' ' << Plural(static_cast<size_t>(r.depthCuts), "state", "states")
                << " not followed past --max-depth " << options.maxDepth << ';';
        out << " raise the bounds to explore further\n";
    }
}

// The --json report: the run's figures, the findings and the dead ends, each with the file
// of its script when scripts were written.
nlohmann::json ReportJson(const Story& story, const SearchResult& r,
                          const std::map<const void*, std::string>& fileNames) {
    nlohmann::json j;
    j["story"] = story.name;
    j["version"] = story.version;
    j["paths"] = r.paths;
    j["states"] = r.nodes.size();
    j["seconds"] = r.seconds;
    j["complete"] = r.Complete();
    j["unexplored"] = r.unexplored;
    j["stoppedBy"] = r.stoppedBy;
    j["depthCuts"] = r.depthCuts;
    // Each list is made an array first, so one without entries is written as [] instead of being
    // absent.
    for (const char* list : {"scenes", "elements", "errors", "deadEnds"})
        j[list] = nlohmann::json::array();
    for (const Finding& f : r.scenes) j["scenes"].push_back(FindingJson(f, fileNames));
    for (const Finding& f : r.elements) j["elements"].push_back(FindingJson(f, fileNames));
    for (const Finding& f : r.errors) j["errors"].push_back(FindingJson(f, fileNames));
    for (int i : r.deadEnds) {
        // Has to stay a reference: Scripts stored the address of the node inside r.nodes, and a
        // copy would not be found under it.
        const StateNode& n = r.nodes[i];
        nlohmann::json d{{"scene", n.at.scene}, {"time", n.time}, {"script", StepsJson(n.steps)}};
        if (auto it = fileNames.find(&n); it != fileNames.end()) d["file"] = it->second;
        j["deadEnds"].push_back(std::move(d));
    }
    return j;
}

bool WriteJson(const std::filesystem::path& file, const Story& story, const SearchResult& r,
               const std::map<const void*, std::string>& fileNames) {
    return WriteFile(file, ReportJson(story, r, fileNames).dump(2) + "\n");
}

SearchLimits Limits(const ExploreOptions& options) {
    SearchLimits limits;
    limits.maxPaths = options.maxPaths;
    limits.maxDepth = options.maxDepth;
    limits.maxSeconds = options.maxSeconds;
    // By default the search keeps the machine's cores busy, up to the point where the
    // parent's bookkeeping, not the replays, sets the pace.
    limits.jobs = options.jobs > 0
                      ? options.jobs
                      : static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    limits.depthFirst = options.depthFirst;
    return limits;
}

// Stops at the first file that cannot be written; those written before it stay in the folder.
bool WriteScripts(const std::filesystem::path& folder, const std::vector<ScriptFile>& scripts,
                  std::ostream& err) {
    for (const ScriptFile& f : scripts)
        if (!WriteFile(folder / f.name, f.text)) {
            Complain(err, "--scripts", "cannot write " + (folder / f.name).string());
            return false;
        }
    return true;
}

// Every choice reached, no error line, no dead end, nothing left unexplored. A button only
// ever shown greyed out is no choice a reader has.
bool Clean(const SearchResult& r) {
    // Being disabled excuses an element but not a scene. Empty lists leave `all` true, so a story
    // without elements can still pass.
    bool all = true;
    for (const Finding& f : r.scenes) all = all && f.reached;
    for (const Finding& f : r.elements) all = all && (f.reached || f.disabled);
    return all && r.errors.empty() && r.deadEnds.empty() && r.Complete();
}

}  // namespace

int ExploreStory(const ExploreOptions& options, std::ostream& out, std::ostream& err) {
    // Made before the types are registered and then moved into LoadAndSay. Both calls name the
    // same folder and the same image check, and have to be changed together.
    auto ahead = ReadAhead(options.story, ImageCheck::Chunks);
    TypeRegistry registry;
    RegisterAllTypes(registry);
    const StoryLoad load =
        LoadAndSay(options.story, registry, err, true, ImageCheck::Chunks, std::move(ahead));
    if (load.HasErrors() || !load.story) return kExitBadInput;
    std::error_code ec;

    // Holds plain pointers to the registry and the loaded story, which are locals of this
    // function, so no copy of it may be used after the return.
    ReplayContext context;
    context.registry = &registry;
    context.story = load.story.get();
    context.seed = options.seed;
    context.clock = options.clock;
    context.fingerprint = ProgressKeeper::FingerprintOf(*load.story);
    bool menu = false;
    const Inventory inventory = BuildInventory(context, &menu);
    // Only known once BuildInventory has looked for a menu with Continue, and needed before the
    // context goes to RunCoverage or Search.
    context.resumes = menu || load.story->resumeAtLaunch;
    // Coverage ends the command here, so --scripts and --graph have no effect together with it.
    if (!options.coverage.empty()) return RunCoverage(options, context, inventory, out, err);

    if (!options.scripts.empty()) {
        // The error code is not looked at, because is_directory settles whether the folder is
        // there, made now or earlier. This comes before the search so that a bad folder is
        // reported at once and not after the whole exploration.
        std::filesystem::create_directories(options.scripts, ec);
        if (!std::filesystem::is_directory(options.scripts, ec)) {
            Complain(err, "--scripts", "cannot make the folder " + options.scripts.string());
            return kExitBadInput;
        }
    }

    const SearchResult result = Search(context, inventory, Limits(options));

    std::map<const void*, std::string> names;
    // Built even when no files are asked for; without --scripts neither the texts nor the names
    // are used.
    const std::vector<ScriptFile> scripts = Scripts(options, result, names);
    // Printed before any file is written, so a failed write does not cost the reader the findings.
    TextReport(options, *load.story, result, out);

    if (!options.scripts.empty()) {
        if (!WriteScripts(options.scripts, scripts, err)) return kExitBadInput;
        out << "scripts: " << scripts.size() << " written to " << options.scripts.string() << '\n';
    }
    // Without --scripts no script file exists, so the JSON gets an empty map and names none.
    const std::map<const void*, std::string> noNames;
    if (!options.json.empty() &&
        !WriteJson(options.json, *load.story, result, options.scripts.empty() ? noNames : names)) {
        Complain(err, "--json", "cannot write " + options.json.string());
        return kExitBadInput;
    }
    if (!options.graph.empty()) {
        std::string error;
        if (!DrawGraph(result, options.graph, &error)) {
            Complain(err, "--graph", error);
            return kExitBadInput;
        }
    }

    const bool clean = Clean(result);
    out << "result: "
        << (clean ? "every choice reached, no error line, no dead end"
                  : "found unreached choices, error lines, dead ends or unexplored branches")
        << '\n';
    // Findings give 1, which keeps them apart from kExitBadInput, the code for a story that did
    // not load or an output that could not be written.
    return clean ? kExitOk : 1;
}

}  // namespace App
