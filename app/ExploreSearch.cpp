/*
 * Searches a story for every moment it can find by replaying input paths from the very beginning
 * in fresh engines. Replaying a request runs the earlier steps again, applies one more action or
 * just waits, and then probes until the story settles into a snapshot. The searcher turns each
 * outcome into a node and an edge of a graph and queues the new node's untried actions on the
 * frontier. Replays run either in this process or in forked workers that exchange length-prefixed
 * binary messages over pipes, while the graph itself stays in the parent. When the frontier is
 * empty or a limit is hit, the finished graph is examined for dead ends.
 */
#include "app/ExploreSearch.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <set>
#include <unordered_map>

#include "app/InputScript.h"
#include "app/Runner.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/services/AppServices.h"
#include "platform/story/StoryLoader.h"

namespace App {

using namespace Platform;

namespace {

// The story is probed every quarter of a second; it waits once two probes agree.
constexpr int kProbeFrames = 15;
// How long a step may take to change something: an action's effect, or the story going on
// by itself (a minute of nothing is a story that waits for good).
constexpr double kActionHorizon = 10;
constexpr double kWaitHorizon = 60;
// A story that goes on changing by itself for this long without waiting is cut there.
constexpr double kLongestWait = 900;

std::string TimeText(int64_t frame) {
    // Half a frame before the frame it acts in, so reading the text back cannot move it.
    char text[32];
    // At 60 frames a second, frame 31 becomes 30.5 / 60 = "0.508". Rounding to three decimals
    // moves the time by at most half a millisecond, far less than the half frame of margin.
    std::snprintf(text, sizeof text, "%.3f", (static_cast<double>(frame) - 0.5) / kExploreFps);
    return text;
}

// ---------------------------------------------------------------- serialization

class Writer {
  public:
    // Numbers go out as raw bytes in the machine's own order, so only a program with the same
    // layout can read them back.
    void U64(uint64_t v) { bytes_.append(reinterpret_cast<const char*>(&v), sizeof v); }
    void F64(double v) { bytes_.append(reinterpret_cast<const char*>(&v), sizeof v); }
    void Str(const std::string& s) {
        // The length goes first, so a string may hold any byte, zeros and newlines included.
        U64(s.size());
        bytes_ += s;
    }
    void Act(const Action& a) {
        U64(static_cast<uint64_t>(a.kind));
        Str(a.element);
        Str(a.label);
        U64(a.command.size());
        for (const std::string& c : a.command) Str(c);
        F64(a.seconds);
    }
    void Events(const std::vector<TraceEvent>& events) {
        U64(events.size());
        for (const TraceEvent& e : events) {
            F64(e.time);
            Str(e.text);
        }
    }
    // Returns a reference so that Serialize can move the buffer out instead of copying it; the
    // writer is spent after that.
    std::string& bytes() { return bytes_; }

  private:
    std::string bytes_;
};

// Reads values back in the order Writer wrote them. It only refers to the bytes, which must
// outlive it. Every read returns false on short or impossible input, and whatever was filled in
// before the failure stays filled in, so a failed object must not be used.
class Reader {
  public:
    explicit Reader(const std::string& bytes) : bytes_(bytes) {}
    bool U64(uint64_t& v) { return Raw(&v, sizeof v); }
    bool F64(double& v) { return Raw(&v, sizeof v); }
    bool Str(std::string& s) {
        uint64_t n = 0;
        // Compares with what is left rather than testing pos_ + n, which could wrap around for a
        // huge n. pos_ never passes the end, so the subtraction cannot go below zero.
        if (!U64(n) || n > bytes_.size() - pos_) return false;
        s.assign(bytes_, pos_, n);
        pos_ += n;
        return true;
    }
    bool Count(size_t& n) {
        uint64_t v = 0;
        // Each counted item takes at least 8 bytes, so a count above the whole message's size is
        // surely false. A 100-byte message claiming 101 items is refused before a vector is
        // resized for them.
        if (!U64(v) || v > bytes_.size()) return false;
        n = static_cast<size_t>(v);
        return true;
    }
    bool Act(Action& a) {
        uint64_t kind = 0;
        size_t n = 0;
        // Back serves as the highest valid kind: a kind placed after it in the enum would be
        // refused here until this check is changed.
        if (!U64(kind) || kind > static_cast<uint64_t>(ActionKind::Back) || !Str(a.element) ||
            !Str(a.label) || !Count(n))
            return false;
        a.kind = static_cast<ActionKind>(kind);
        a.command.resize(n);
        for (std::string& c : a.command)
            if (!Str(c)) return false;
        return F64(a.seconds);
    }
    bool Events(std::vector<TraceEvent>& events) {
        size_t n = 0;
        if (!Count(n)) return false;
        events.resize(n);
        for (TraceEvent& e : events)
            if (!F64(e.time) || !Str(e.text)) return false;
        return true;
    }
    // Bytes left over mean that writer and reader disagree about the fields, so both Deserialize
    // functions end with this test.
    bool AtEnd() const { return pos_ == bytes_.size(); }

  private:
    bool Raw(void* out, size_t size) {
        if (bytes_.size() - pos_ < size) return false;
        // Copied rather than read through a cast pointer, since a string of odd length leaves the
        // following numbers unaligned.
        std::memcpy(out, bytes_.data() + pos_, size);
        pos_ += size;
        return true;
    }
    const std::string& bytes_;
    size_t pos_ = 0;
};

// ---------------------------------------------------------------- workers

bool WriteAll(int fd, const std::string& bytes) {
    // A pipe keeps no message boundaries, so the size goes ahead of the body: a body of 5 bytes is
    // sent as 13.
    const uint64_t size = bytes.size();
    std::string framed(reinterpret_cast<const char*>(&size), sizeof size);
    framed += bytes;
    size_t done = 0;
    while (done < framed.size()) {
        const ssize_t n = write(fd, framed.data() + done, framed.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        // A write may take only part of the data; the loop goes on from where it stopped.
        done += static_cast<size_t>(n);
    }
    return true;
}

bool ReadExactly(int fd, char* out, size_t size) {
    size_t done = 0;
    while (done < size) {
        const ssize_t n = read(fd, out + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        // Zero means that the other side has closed the pipe, so a message that stops halfway
        // counts as a failure as well.
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool ReadMessage(int fd, std::string& bytes) {
    uint64_t size = 0;
    // A closed pipe fails here, which is how a worker learns that there is no more work. Sizes
    // above 4 GiB are refused before the buffer is allocated.
    if (!ReadExactly(fd, reinterpret_cast<char*>(&size), sizeof size) || size > (1ull << 32))
        return false;
    bytes.resize(static_cast<size_t>(size));
    return ReadExactly(fd, bytes.data(), bytes.size());
}

// The parent's view of one child. A worker has at most one request under way, so node and action
// are enough to tell which task its answer belongs to; they count only while it is busy.
struct Worker {
    pid_t pid = -1;
    int toWorker = -1, fromWorker = -1;
    bool busy = false;
    int node = -1, action = -1;
};

// A worker replays requests read from one pipe and answers on the other until the pipe
// closes. It leaves with _exit: the parent's buffered output and objects are not its own.
[[noreturn]] void WorkerLoop(const ReplayContext& context, int in, int out) {
    std::string bytes;
    while (ReadMessage(in, bytes)) {
        ReplayRequest request;
        // Leaving the loop ends the process and closes its pipe, which the parent sees as a failed
        // read.
        if (!Deserialize(bytes, request)) break;
        if (!WriteAll(out, Serialize(Replay(context, request)))) break;
    }
    _exit(0);
}

// On failure the workers started so far stay in the vector, and the caller must still pass them to
// StopWorkers.
bool StartWorkers(const ReplayContext& context, int count, std::vector<Worker>& workers) {
    // A child inherits a copy of unwritten stdio text, which could then be printed twice; flushing
    // first leaves nothing to copy.
    std::fflush(nullptr);
    for (int i = 0; i < count; ++i) {
        int down[2], up[2];
        if (pipe(down) != 0) return false;
        if (pipe(up) != 0) {
            close(down[0]), close(down[1]);
            return false;
        }
        const pid_t pid = fork();
        if (pid < 0) {
            close(down[0]), close(down[1]), close(up[0]), close(up[1]);
            return false;
        }
        if (pid == 0) {
            close(down[1]);
            close(up[0]);
            // The child also inherits the parent's pipe ends for the earlier workers. If it kept a
            // copy of their write ends, those workers would never see their request pipe close and
            // StopWorkers would wait for ever.
            for (const Worker& w : workers) close(w.toWorker), close(w.fromWorker);
            WorkerLoop(context, down[0], up[1]);
        }
        close(down[0]);
        // With the parent's copy of the write end closed, the worker holds the last one, so its
        // death shows up as end of file.
        close(up[1]);
        Worker w;
        w.pid = pid;
        w.toWorker = down[1];
        w.fromWorker = up[0];
        workers.push_back(w);
    }
    return true;
}

void StopWorkers(std::vector<Worker>& workers) {
    // All request pipes are closed before the first wait, so idle workers can leave side by side.
    for (Worker& w : workers) close(w.toWorker);
    for (Worker& w : workers) {
        // Closed before waiting: a worker still writing a large answer that nobody reads would
        // otherwise block, and waitpid with it.
        close(w.fromWorker);
        int status = 0;
        while (waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    workers.clear();
}

}  // namespace

// Identifies an offer by element and label only, so the same element under a new label counts as
// something new, while a changed command or duration does not.
std::string OfferKey(const Action& a) {
    return a.element + "|" + a.label;
}

// Writes one line per command, so an action with two commands gives two lines with the same time,
// and one without commands gives none.
std::string ScriptText(const std::vector<Step>& steps, const std::string& header) {
    std::string text = header;
    for (const Step& s : steps)
        for (const std::string& c : s.action.command) {
            std::string label = s.action.label;
            // The label ends up in a trailing remark, where a newline would start a new script
            // line. The cast to unsigned keeps UTF-8 bytes above 0x7f, which may be negative as
            // plain char, from being blanked too.
            for (char& ch : label)
                if (static_cast<unsigned char>(ch) < 0x20) ch = ' ';
            text += "at " + s.time + " " + c + "  # " + label + "\n";
        }
    return text;
}

// The order of fields must match the Deserialize for requests below; nothing in the message names
// them.
std::string Serialize(const ReplayRequest& r) {
    Writer w;
    w.U64(r.steps.size());
    for (const Step& s : r.steps) {
        w.Str(s.time);
        w.Act(s.action);
    }
    w.Str(r.step.time);
    w.Act(r.step.action);
    w.U64(static_cast<uint64_t>(r.startFrame));
    w.U64(r.parentState);
    w.U64(r.parentWaits);
    w.U64(r.root);
    w.U64(r.parentOffer.size());
    for (const std::string& o : r.parentOffer) w.Str(o);
    return std::move(w.bytes());
}

bool Deserialize(const std::string& bytes, ReplayRequest& r) {
    Reader in(bytes);
    size_t n = 0;
    if (!in.Count(n)) return false;
    r.steps.resize(n);
    for (Step& s : r.steps)
        if (!in.Str(s.time) || !in.Act(s.action)) return false;
    uint64_t frame = 0;
    if (!in.Str(r.step.time) || !in.Act(r.step.action) || !in.U64(frame) ||
        !in.U64(r.parentState) || !in.U64(r.parentWaits))
        return false;
    uint64_t root = 0;
    if (!in.U64(root) || !in.Count(n)) return false;
    r.root = root != 0;
    r.parentOffer.resize(n);
    for (std::string& o : r.parentOffer)
        if (!in.Str(o)) return false;
    // The frame went out as unsigned, and casting it back restores the original value.
    r.startFrame = static_cast<int64_t>(frame);
    return in.AtEnd();
}

// The snapshot's playing list is not sent: it is keyed by addresses that mean nothing outside the
// process that made the replay.
std::string Serialize(const Outcome& o) {
    Writer w;
    w.U64(o.changed);
    w.U64(o.at.state);
    w.U64(o.at.waits);
    w.U64(o.at.id);
    w.Str(o.at.scene);
    w.U64(o.at.actions.size());
    for (const Action& a : o.at.actions) w.Act(a);
    w.F64(o.time);
    w.Events(o.errors);
    w.Events(o.shows);
    w.U64(o.quit);
    w.U64(o.rest);
    return std::move(w.bytes());
}

bool Deserialize(const std::string& bytes, Outcome& o) {
    Reader in(bytes);
    uint64_t changed = 0, quit = 0;
    size_t n = 0;
    if (!in.U64(changed) || !in.U64(o.at.state) || !in.U64(o.at.waits) || !in.U64(o.at.id) ||
        !in.Str(o.at.scene) || !in.Count(n))
        return false;
    o.at.actions.resize(n);
    for (Action& a : o.at.actions)
        if (!in.Act(a)) return false;
    uint64_t rest = 0;
    if (!in.F64(o.time) || !in.Events(o.errors) || !in.Events(o.shows) || !in.U64(quit) ||
        !in.U64(rest))
        return false;
    o.rest = rest != 0;
    o.changed = changed != 0;
    o.quit = quit != 0;
    return in.AtEnd();
}

namespace {

// The frames of one replay; frame: the frames run so far (the next has time frame * dt).
struct FrameRunner {
    Engine& engine;
    ScriptPlayer& player;
    int64_t frame = 0;

    // The end is exclusive: from frame 0, RunTo(31) runs frames 0 to 30 and leaves frame at 31. It
    // stops early when the player asks to quit, so callers cannot assume that the end was reached.
    void RunTo(int64_t end) {
        while (frame < end && !player.QuitRequested()) {
            engine.Frame(1.0 / kExploreFps);
            player.EndFrame();
            ++frame;
        }
    }
};

// Timelines seen jumping back: a page looping while it waits is not going anywhere.
struct LoopWatch {
    std::map<const void*, double> lastTime;
    // Once in this set, a timeline stays there for the rest of the Settle call.
    std::set<const void*> looping;

    // Whether a timeline that is not looping has moved on since the last probe.
    bool Progressing(const Snapshot& now) {
        bool progressing = false;
        for (const auto& [timeline, time] : now.playing) {
            auto it = lastTime.find(timeline);
            // Probed at 3.0, 3.25 and then 0.1, a timeline is marked at the third probe and no
            // longer counts as progress, even while it climbs again.
            if (it != lastTime.end() && time < it->second) looping.insert(timeline);
            // A timeline not present at the last probe counts as progress, so the first probe with
            // anything new playing does too. One that stands still does not.
            if (!looping.count(timeline) && (it == lastTime.end() || time > it->second))
                progressing = true;
        }
        // Only the last probe is remembered, so a timeline that vanished and comes back is treated
        // as new, not as having jumped.
        lastTime.clear();
        lastTime.insert(now.playing.begin(), now.playing.end());
        return progressing;
    }
};

// Probes the story until it settles in a new state (the outcome's `at`) or time is up.
void Settle(const ReplayContext& context, const ReplayRequest& request, FrameRunner& run,
            Outcome& outcome) {
    const double dt = 1.0 / kExploreFps;
    const bool waiting = request.step.action.kind == ActionKind::Wait;
    // The longest wait is measured from here, so the time spent replaying the earlier steps does
    // not count.
    const int64_t firstFrame = run.frame;
    std::set<std::string> offered(request.parentOffer.begin(), request.parentOffer.end());
    LoopWatch loops;
    Snapshot previous;
    bool havePrevious = false;
    int64_t lastChange = run.frame;
    while (!run.player.QuitRequested()) {
        // Once nothing has changed for a while, a probe a second is enough.
        run.RunTo(run.frame + (run.frame - lastChange > 2 * kExploreFps ? 4 : 1) * kProbeFrames);
        if (!run.player.Finished()) continue;
        Snapshot now = Probe(run.engine, context.story->canvas, havePrevious ? &previous : nullptr);
        const bool progressing = loops.Progressing(now);
        const bool stable = havePrevious && previous.id == now.id;
        // A differing state restarts the stillness clock even if the id is the same, whereas
        // stable looks at the id alone.
        if (havePrevious && (!stable || previous.state != now.state)) lastChange = run.frame;
        // Time passes until the story waits again (nothing goes on by itself: no timeline
        // playing on, no routine or delayed call due) or offers the reader something new.
        const bool busy = progressing;
        bool fresh = false;
        // The root request has no parent offer, so there any action at all is fresh.
        for (const Action& a : now.actions) fresh = fresh || !offered.count(OfferKey(a));
        // An action that leads back to the parent's own state has not moved; only the root, which
        // has no parent, counts as moved regardless.
        const bool moved = now.id != request.parentState || request.root;
        const double since = static_cast<double>(run.frame - firstFrame) * dt;
        const double still = static_cast<double>(run.frame - lastChange) * dt;
        // A story still for the whole horizon waits as it is, whatever it has scheduled.
        const bool timeUp =
            still > (waiting ? kWaitHorizon : kActionHorizon) || since > kLongestWait;
        // Two equal probes are needed in either case. Then a new offer is enough even while a
        // timeline plays, but without one the story must have left the parent's state and be at
        // rest or out of time. An action without effect meets neither condition and ends through
        // timeUp after more than 10 seconds of stillness.
        if (stable && (((!busy || timeUp) && moved) || fresh)) {
            outcome.changed = true;
            // False when the state was taken while something was still playing; AddState then
            // holds back the offers the parent already had.
            outcome.rest = !busy;
            outcome.at = std::move(now);
            // run.frame is already the next frame. After 45 frames the last one run is 44, and its
            // time is what the next step is counted from.
            outcome.time = static_cast<double>(run.frame - 1) * dt;
            break;
        }
        // Giving up leaves changed false, so the step is recorded as leading nowhere, even if the
        // story was still changing when the longest wait ran out.
        if (timeUp) break;
        previous = std::move(now);
        havePrevious = true;
    }
}

// The error lines and the scenes shown from the frame before the replay's start on.
void CollectEvents(Engine& engine, const ReplayRequest& request, Outcome& outcome) {
    const double dt = 1.0 / kExploreFps;
    // For a start at frame 31 this is the time of frame 30, so what happened earlier is left to
    // the replays that led there. A start at frame 0 uses -1 to let the very first lines through.
    const double from =
        request.startFrame > 0 ? (static_cast<double>(request.startFrame) - 1) * dt : -1;
    for (const TraceLine& line : engine.trace().Lines()) {
        if (line.time < from) continue;
        if (line.kind == "error") outcome.errors.push_back({line.time, line.text});
        // "show hall" is kept as "hall", the form in which the searcher looks up scene names.
        if (line.kind == "scene" && line.text.rfind("show ", 0) == 0)
            outcome.shows.push_back({line.time, line.text.substr(5)});
    }
}

}  // namespace

// Fixes the frame clock, the random seed and the clock's start, so that the same steps lead to the
// same state each time. The search relies on this, because it stores paths and not engine states.
void PrepareReplayEngine(Engine& engine, const ReplayContext& context) {
    engine.trace().SetKeepLines(true);
    engine.SetFixedFrameClock(true);
    engine.random().Seed(context.seed);
    engine.app().SetClockStart(context.clock);
    context.story->Install(engine);
}

Outcome Replay(const ReplayContext& context, const ReplayRequest& request) {
    Outcome outcome;
    Engine engine(*context.registry);
    PrepareReplayEngine(engine, context);
    std::vector<Step> all = request.steps;
    // Waiting is the absence of input, so it adds nothing to the script.
    if (request.step.action.kind != ActionKind::Wait) all.push_back(request.step);
    const ScriptParse parse = ParseInputScript(ScriptText(all, ""), "explore", context.registry);
    ScriptPlayer player(engine, parse.script, kExploreFps);
    player.Attach();

    engine.LoadSceneNow(context.story->firstScene);
    FrameRunner run{engine, player};
    // Goes through the parent's path without probing; only what follows is judged by Settle.
    run.RunTo(request.startFrame);
    Settle(context, request, run, outcome);
    outcome.quit = player.QuitRequested();
    if (outcome.quit) outcome.time = static_cast<double>(run.frame - 1) * (1.0 / kExploreFps);
    CollectEvents(engine, request, outcome);
    // Locals are destroyed in reverse order, so the player goes before the engine; clearing the
    // hook leaves the engine none to call by then.
    engine.SetFrameStartHook(nullptr);
    return outcome;
}

// ---------------------------------------------------------------- the search

namespace {

// Owns the graph, the frontier and the findings, and alone changes them. Nodes and findings are
// referred to by index, since their vectors grow during the search and would invalidate pointers.
class Searcher {
  public:
    Searcher(const ReplayContext& context, const Inventory& inventory, const SearchLimits& limits)
        : context_(context), limits_(limits) {
        // Known scenes and elements are listed in advance, so those never reached still appear in
        // the result.
        for (const std::string& name : context.story->sceneNames) {
            Finding f;
            f.key = "scene:" + name;
            f.description = "scene " + name;
            sceneIndex_[name] = result_.scenes.size();
            result_.scenes.push_back(std::move(f));
        }
        for (const auto& [key, description] : inventory) {
            Finding f;
            f.key = key;
            f.description = description;
            elementIndex_[key] = result_.elements.size();
            result_.elements.push_back(std::move(f));
        }
    }

    SearchResult Run() {
        start_ = std::chrono::steady_clock::now();
        ReplayRequest root;
        root.root = true;
        // The root is replayed here before forking, so the frontier shows whether there is work
        // for any workers.
        Integrate(-1, -1, Replay(context_, root));
        if (limits_.jobs > 1 && !frontier_.empty() &&
            StartWorkers(context_, limits_.jobs, workers_))
            RunParallel();
        else
            RunSerial();
        // Also needed after a serial run, which may follow a start that failed partway; with no
        // workers it does nothing.
        StopWorkers(workers_);
        result_.unexplored = frontier_.size();
        result_.seconds = Elapsed();
        FindDeadEnds();
        return std::move(result_);
    }

  private:
    struct Task {
        // action is an index into the node's own actions, or -1 for waiting.
        int node, action;
    };

    double Elapsed() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }

    bool Bounded() {
        // Counts finished replays only. With a limit of 100, 4 workers and 99 counted, 4 more may
        // be under way, so the total can reach 103.
        if (result_.paths >= limits_.maxPaths) {
            result_.stoppedBy = "--max-paths " + std::to_string(limits_.maxPaths);
            return true;
        }
        if (Elapsed() >= limits_.maxSeconds) {
            char text[64];
            std::snprintf(text, sizeof text, "--max-seconds %g", limits_.maxSeconds);
            result_.stoppedBy = text;
            return true;
        }
        return false;
    }

    Task Pop() {
        // Taking from the front tries older tasks first, which favours short paths. Taking from
        // the back follows the newest state, its last action first and waiting last. The frontier
        // must not be empty.
        Task t = limits_.depthFirst ? frontier_.back() : frontier_.front();
        if (limits_.depthFirst)
            frontier_.pop_back();
        else
            frontier_.pop_front();
        return t;
    }

    ReplayRequest Request(const Task& t) const {
        const StateNode& n = result_.nodes[t.node];
        ReplayRequest r;
        r.steps = n.steps;
        r.startFrame = n.frame + 1;
        r.parentState = n.at.id;
        r.parentWaits = n.at.waits;
        for (const Action& a : n.at.actions) r.parentOffer.push_back(OfferKey(a));
        if (t.action >= 0) {
            r.step.action = n.at.actions[t.action];
            // Must equal the time Integrate computes for the same step, or the stored path would
            // not replay the way it was explored.
            r.step.time = TimeText(n.frame + 1);
        }
        return r;
    }

    void RunSerial() {
        // The frontier is tested first, so a search that ran out of work does not report a limit
        // as its reason to stop.
        while (!frontier_.empty() && !Bounded()) {
            const Task t = Pop();
            Integrate(t.node, t.action, Replay(context_, Request(t)));
        }
    }

    void RunParallel() {
        std::vector<pollfd> fds;
        for (;;) {
            for (Worker& w : workers_) {
                // A limit only stops new work from being handed out; answers still owed are
                // collected before the loop ends.
                if (w.busy || frontier_.empty() || Bounded()) continue;
                const Task t = Pop();
                if (!WriteAll(w.toWorker, Serialize(Request(t)))) {
                    frontier_.push_front(t);
                    return;
                }
                w.busy = true, w.node = t.node, w.action = t.action;
            }
            fds.clear();
            for (const Worker& w : workers_)
                if (w.busy) fds.push_back({w.fromWorker, POLLIN, 0});
            // Nobody is busy and nothing was handed out, so the frontier is empty or a limit was
            // reached.
            if (fds.empty()) return;
            // Sleeps without a timeout, so the time limit is looked at again only when an answer
            // arrives or a signal interrupts.
            if (poll(fds.data(), fds.size(), -1) < 0) {
                if (errno == EINTR) continue;
                return;
            }
            for (Worker& w : workers_) {
                if (!w.busy) continue;
                auto it = std::find_if(fds.begin(), fds.end(),
                                       [&](const pollfd& p) { return p.fd == w.fromWorker; });
                // A hang-up counts as readable, so the read below fails and reports a dead worker
                // instead of poll returning at once again and again.
                if (it == fds.end() || !(it->revents & (POLLIN | POLLHUP | POLLERR))) continue;
                std::string bytes;
                Outcome outcome;
                w.busy = false;
                if (!ReadMessage(w.fromWorker, bytes) || !Deserialize(bytes, outcome)) {
                    // A worker that died leaves its branch unexplored, said as such.
                    frontier_.push_back({w.node, w.action});
                    return;
                }
                // Answers are integrated as they arrive, so node numbers may differ from one
                // parallel run to the next.
                Integrate(w.node, w.action, std::move(outcome));
            }
        }
    }

    static std::vector<Step> With(std::vector<Step> steps, const Step& step) {
        // A state reached by waiting therefore has the same steps as its parent and differs in its
        // frame.
        if (step.action.kind != ActionKind::Wait) steps.push_back(step);
        return steps;
    }

    static void Reach(Finding& f, const std::vector<Step>& steps, double time) {
        // The path with fewest steps wins, and the first one found wins a tie: a finding reached
        // in 3 steps is replaced by 2, not by another 3.
        if (f.reached && f.steps.size() <= steps.size()) return;
        f.reached = true;
        f.steps = steps;
        f.time = time;
    }

    // One replay's outcome into the graph: what it reached, the state it came to (new states
    // go on the frontier) and the edge from its parent.
    void Integrate(int parent, int action, Outcome outcome) {
        ++result_.paths;
        std::vector<Step> steps;
        int depth = 0;
        if (parent >= 0) {
            const StateNode& p = result_.nodes[parent];
            Step step;
            if (action >= 0) {
                step.action = p.at.actions[action];
                step.time = TimeText(p.frame + 1);
            }
            steps = With(p.steps, step);
            depth = p.depth + 1;
            // The element counts as reached because it was used, whether or not anything changed.
            if (!step.action.element.empty()) ReachElement(step, p.frame, steps);
        }
        // Comes before AddState, which takes the steps away by move.
        std::vector<std::string> shows = ReachEvents(outcome, steps);
        int to = -1;
        if (outcome.changed && !outcome.quit) {
            auto seen = seen_.find(outcome.at.id);
            to = seen != seen_.end() ? seen->second
                                     : AddState(parent, outcome, std::move(steps), depth);
        }
        if (parent < 0) return;
        // Looked up again, since AddState may have grown the vector and moved the nodes.
        StateNode& p = result_.nodes[parent];
        p.edges.push_back({action, to, std::move(shows)});
        // Waiting changed nothing after all: the story waits here, so what it offered before
        // is tried here too.
        if (action < 0 && to < 0) {
            for (int i : p.skipped) frontier_.push_back({parent, i});
            // The actions are now on the frontier; left in the list they would make FindDeadEnds
            // take the node for unfinished.
            p.skipped.clear();
        }
    }

    void ReachElement(const Step& step, int64_t parentFrame, const std::vector<Step>& steps) {
        const double at = (static_cast<double>(parentFrame) + 1) / kExploreFps;
        auto it = elementIndex_.find(step.action.element);
        // An element absent from the inventory gets its finding when it is first used, described
        // by the action's label.
        if (it == elementIndex_.end()) {
            Finding f;
            f.key = step.action.element;
            f.description = step.action.label;
            it = elementIndex_.emplace(f.key, result_.elements.size()).first;
            result_.elements.push_back(std::move(f));
        }
        Reach(result_.elements[it->second], steps, at + step.action.seconds);
    }

    // The error lines and the scenes of an outcome as findings; returns the scenes shown.
    std::vector<std::string> ReachEvents(const Outcome& outcome, const std::vector<Step>& steps) {
        for (const TraceEvent& e : outcome.errors) {
            // Errors are told apart by their text alone, so the same line from many paths is one
            // finding.
            auto it = errorIndex_.find(e.text);
            if (it == errorIndex_.end()) {
                Finding f;
                f.key = "error:" + std::to_string(result_.errors.size() + 1);
                f.description = e.text;
                it = errorIndex_.emplace(e.text, result_.errors.size()).first;
                result_.errors.push_back(std::move(f));
            }
            Reach(result_.errors[it->second], steps, e.time);
        }
        std::vector<std::string> shows;
        for (const TraceEvent& e : outcome.shows) {
            shows.push_back(e.text);
            auto it = sceneIndex_.find(e.text);
            // A scene the story does not list stays in the edge's shows but gets no finding.
            if (it != sceneIndex_.end()) Reach(result_.scenes[it->second], steps, e.time);
        }
        return shows;
    }

    // A state not seen before; its actions go on the frontier unless it is past the depth.
    int AddState(int parent, Outcome& outcome, std::vector<Step> steps, int depth) {
        const int to = static_cast<int>(result_.nodes.size());
        seen_[outcome.at.id] = to;
        StateNode n;
        n.steps = std::move(steps);
        n.time = outcome.time;
        // Rounded, not truncated: 44 / 60 * 60 may come out just below 44 and would lose a frame.
        n.frame = static_cast<int64_t>(std::llround(outcome.time * kExploreFps));
        n.depth = depth;
        n.at = std::move(outcome.at);
        const int actions = static_cast<int>(n.at.actions.size());
        result_.nodes.push_back(std::move(n));
        if (depth >= limits_.maxDepth) {
            // The node stays in the graph without being expanded, and the mark keeps it from being
            // taken for a dead end.
            result_.nodes[to].cut = true;
            ++result_.depthCuts;
            return to;
        }
        // Where the story waits, everything on offer is tried; while it goes on by itself,
        // only what the step before did not offer already.
        std::set<std::string> before;
        // If the parent offered A and B and this state, still playing, offers A and C, then
        // waiting and C are queued and A is put in skipped until waiting proves fruitless.
        if (parent >= 0 && !outcome.rest)
            for (const Action& a : result_.nodes[parent].at.actions) before.insert(OfferKey(a));
        frontier_.push_back({to, -1});
        for (int i = 0; i < actions; ++i) {
            if (!before.count(OfferKey(result_.nodes[to].at.actions[i])))
                frontier_.push_back({to, i});
            else
                result_.nodes[to].skipped.push_back(i);
        }
        return to;
    }

    // A dead end: a moment from which no action and no waiting changes anything, or a set of
    // moments the reader can only go round in (pausing and resuming a stopped page) without
    // ever leaving their scene, in a story of more scenes.
    void FindDeadEnds() {
        const int n = static_cast<int>(result_.nodes.size());
        // Marks moments with something left untried; nothing final can be said about them.
        std::vector<char> open(n, 0);
        for (const Task& t : frontier_) open[t.node] = 1;
        for (int i = 0; i < n; ++i)
            open[i] = open[i] || result_.nodes[i].cut || !result_.nodes[i].skipped.empty();
        // Strongly connected sets of moments (Tarjan's algorithm, without recursion).
        std::vector<int> index(n, -1), low(n, 0), component(n, -1), stack;
        std::vector<char> onStack(n, 0);
        int counter = 0, components = 0;
        for (int root = 0; root < n; ++root) {
            if (index[root] >= 0) continue;
            // Each entry is a moment and the next edge to follow, standing in for one level of
            // recursion.
            std::vector<std::pair<int, size_t>> work{{root, 0}};
            index[root] = low[root] = counter++;
            stack.push_back(root);
            onStack[root] = 1;
            while (!work.empty()) {
                // These refer into work, so the push_back below invalidates them; that is why the
                // edge counter is advanced first and the loop starts over right after.
                auto& [v, next] = work.back();
                const auto& edges = result_.nodes[v].edges;
                if (next < edges.size()) {
                    const int w = edges[next++].to;
                    if (w < 0) continue;
                    if (index[w] < 0) {
                        index[w] = low[w] = counter++;
                        stack.push_back(w);
                        onStack[w] = 1;
                        work.push_back({w, 0});
                    } else if (onStack[w]) {
                        low[v] = std::min(low[v], index[w]);
                    }
                    continue;
                }
                // Nothing reachable from v leads back before it, so v and everything above it on
                // the stack form one complete set.
                if (low[v] == index[v]) {
                    int w;
                    do {
                        w = stack.back();
                        stack.pop_back();
                        onStack[w] = 0;
                        component[w] = components;
                    } while (w != v);
                    ++components;
                }
                // Copied because v refers to the entry about to be removed.
                const int done = v;
                work.pop_back();
                if (!work.empty())
                    low[work.back().first] = std::min(low[work.back().first], low[done]);
            }
        }
        // leaves stays 1 only for a set with no edge into another set and no open member.
        std::vector<char> leaves(components, 1), oneScene(components, 1);
        std::vector<int> first(components, -1);
        for (int v = 0; v < n; ++v) {
            const int c = component[v];
            if (open[v]) leaves[c] = 0;
            for (const StateNode::Edge& e : result_.nodes[v].edges)
                if (e.to >= 0 && component[e.to] != c) leaves[c] = 0;
            if (first[c] < 0) {
                first[c] = v;
            } else {
                if (result_.nodes[v].at.scene != result_.nodes[first[c]].at.scene) oneScene[c] = 0;
                // The member with the fewest steps stands for the set, so the reported dead end
                // has the shortest known path.
                if (result_.nodes[v].steps.size() < result_.nodes[first[c]].steps.size())
                    first[c] = v;
            }
        }
        const bool manyScenes = context_.story->sceneNames.size() > 1;
        for (int c = 0; c < components; ++c) {
            const StateNode& entry = result_.nodes[first[c]];
            // True when each edge goes nowhere or back to the entry, which in practice means a set
            // of one moment.
            const bool still =
                std::all_of(entry.edges.begin(), entry.edges.end(),
                            [&](const StateNode::Edge& e) { return e.to < 0 || e.to == first[c]; });
            // Two moments that only pause and resume one page are reported once in a story of five
            // scenes, but not at all in a story of one.
            if (leaves[c] && (still || (oneScene[c] && manyScenes)))
                result_.deadEnds.push_back(first[c]);
        }
        // Sets are numbered in the order they closed, so the nodes come out unsorted.
        std::sort(result_.deadEnds.begin(), result_.deadEnds.end());
    }

    const ReplayContext& context_;
    SearchLimits limits_;
    SearchResult result_;
    // A deque, because Pop takes from either end and a task that could not be sent goes back to
    // the front.
    std::deque<Task> frontier_;
    // Maps a snapshot's id to its node; two states with equal ids are treated as the same moment.
    std::unordered_map<uint64_t, int> seen_;
    std::map<std::string, size_t> sceneIndex_, elementIndex_, errorIndex_;
    std::vector<Worker> workers_;
    std::chrono::steady_clock::time_point start_;
};

}  // namespace

SearchResult Search(const ReplayContext& context, const Inventory& inventory,
                    const SearchLimits& limits) {
    // Run moves the result out, so each search needs a Searcher of its own.
    return Searcher(context, inventory, limits).Run();
}

}  // namespace App
