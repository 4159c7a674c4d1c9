/*
 * Generates text scripts of random input commands, strips the lines that do not parse, and plays
 * what is left against an engine while counting the error lines of its trace. The script stays
 * plain text between the steps: RandomScript writes it, KeepValidLines filters it line by line,
 * and PlayWatched parses it once more for a ScriptPlayer. The engine's trace goes into a stream
 * buffer that stores nothing but a count. PlayWatched hooks locals of its own into the engine, so
 * it has to unhook them before it returns.
 */
#include "app/RandomInput.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ostream>
#include <sstream>
#include <streambuf>

#include "app/InputScript.h"
#include "app/Runner.h"
#include "platform/core/Engine.h"

namespace App {

namespace {

const char* const kTypes[] = {"Animator",     "AudioSource", "ParticleSystem", "Timeline",
                              "PageCurlBook", "Button",      "InputField",     "Dropdown"};
// Types and operations are picked independently, so a pair may not belong together, such as
// InputField with FlipNext. ScriptPlayer::Call answers a pair it cannot resolve with an error
// line.
const char* const kOperations[] = {"SetTrigger", "ResetTrigger", "Play",     "Stop",     "Pause",
                                   "Resume",     "FlipNext",     "FlipPrev", "SetActive"};
// Arguments at the edges of what a command can take: the empty word leaves nothing after the last
// blank, 2147483647 is the largest 32-bit int, and 1e30 fits a float but no such int.
const char* const kWords[] = {"Show",  "Close", "",     "true",       "false",
                              "0",     "-1",    "1e30", "2147483647", "\xC3\xA9\xE2\x80\x8B",
                              "Canvas"};

// Counts the error lines written to it and keeps nothing.
class ErrorCounter : public std::streambuf {
  public:
    uint64_t errors = 0;

  protected:
    // The buffer sets no put area, so a character written singly arrives here.
    int_type overflow(int_type ch) override {
        Take(static_cast<char>(ch));
        return ch;
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        for (std::streamsize i = 0; i < n; ++i) Take(s[i]);
        return n;
    }

  private:
    // field_ is 0 before the first blank, 1 while the kind is compared with "error ", and 2 once
    // the line is decided. For "0.5 error x" the six matching characters bring at_ to 6 and count
    // one; "0.5 errors" fails at the second "s". The state lives in members because one line may
    // arrive in several writes.
    void Take(char c) {
        // A text line is "T KIND TEXT": the kind follows the first blank.
        if (c == '\n') {
            field_ = 0, at_ = 0;
            return;
        }
        if (field_ == 0) {
            if (c == ' ') field_ = 1;
            return;
        }
        if (field_ == 1) {
            static constexpr char kError[] = "error ";
            if (c == kError[at_]) {
                if (++at_ == 6) ++errors, field_ = 2;
            } else {
                field_ = 2;
            }
        }
    }
    int field_ = 0;
    int at_ = 0;
};

}  // namespace

std::string KeepValidLines(const std::string& script, const Platform::TypeRegistry* registry) {
    std::string out;
    std::istringstream in(script);
    for (std::string line; std::getline(in, line);) {
        if (!ParseInputScript(line, "random", registry).HasErrors()) out += line + '\n';
    }
    return out;
}

RunWatch PlayWatched(Platform::Engine& engine, const std::string& script,
                     const Platform::TypeRegistry& registry, double seconds,
                     const std::function<bool(const RunWatch&)>& eachFrame) {
    RunWatch watch;
    const ScriptParse parse = ParseInputScript(script, "random", &registry);
    ErrorCounter counter;
    std::ostream trace(&counter);
    engine.trace().SetStream(&trace, Platform::TraceFormat::Text);
    constexpr double kFps = 60;
    ScriptPlayer player(engine, parse.script, kFps);
    player.Attach();
    // Both ends are played: 2 seconds give last = 120 and so 121 frames, unless the run is stopped
    // sooner.
    const int64_t last = static_cast<int64_t>(seconds * kFps);
    for (int64_t frame = 0; frame <= last; ++frame) {
        const auto begin = std::chrono::steady_clock::now();
        engine.Frame(1.0 / kFps);
        player.EndFrame();
        const double spent =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        watch.slowestFrame = std::max(watch.slowestFrame, spent);
        ++watch.frames;
        watch.errorLines = counter.errors;
        if (player.QuitRequested() || (eachFrame && !eachFrame(watch))) break;
    }
    // The hook points at `player` and the stream at `trace`, both about to go out of scope, and
    // the player's destructor does not clear the hook.
    engine.SetFrameStartHook(nullptr);
    engine.trace().SetStream(nullptr);
    return watch;
}

std::string RandomScript(const std::function<uint32_t(uint32_t)>& pick,
                         const std::vector<std::string>& paths, Platform::Vec2 canvas, double start,
                         double seconds, int commands) {
    std::vector<double> times;
    for (int i = 0; i < commands; ++i)
        times.push_back(start + seconds * static_cast<double>(pick(10001)) / 10000.0);
    // ScriptPlayer takes commands strictly in order, so an early command placed after a late one
    // would be held back until the late one had run.
    std::sort(times.begin(), times.end());
    auto coordinate = [&](float side) {
        // Mostly on the canvas, sometimes off it.
        const float at = side * static_cast<float>(pick(1201)) / 1000.0f;
        // The range is -0.1 to 1.1 of the side: for a side of 1000, a pick of 600 gives 600 - 100
        // = 500.
        return static_cast<double>(at - side * 0.1f);
    };
    auto path = [&]() -> std::string {
        // No number lies below zero, so an empty list must not reach `pick`.
        return paths.empty() ? "Canvas" : paths[pick(static_cast<uint32_t>(paths.size()))];
    };
    std::string out;
    char line[512];
    for (double t : times) {
        const double x = coordinate(canvas.x), y = coordinate(canvas.y);
        const int finger = static_cast<int>(pick(3));
        switch (pick(12)) {
            case 0:
            case 1:
                std::snprintf(line, sizeof line, "at %.4f tap %.1f %.1f\n", t, x, y);
                break;
            case 2:
                std::snprintf(line, sizeof line, "at %.4f drag %.1f %.1f %.1f %.1f %.3f\n", t, x, y,
                              coordinate(canvas.x), coordinate(canvas.y), pick(100) / 100.0);
                break;
            // Presses, moves and releases are drawn without regard to each other, so a finger may
            // be released that was never pressed.
            case 3:
                std::snprintf(line, sizeof line, "at %.4f press %.1f %.1f %d\n", t, x, y, finger);
                break;
            case 4:
                std::snprintf(line, sizeof line, "at %.4f move %.1f %.1f %d\n", t, x, y, finger);
                break;
            case 5:
                std::snprintf(line, sizeof line, "at %.4f release %d\n", t, finger);
                break;
            case 6:
                std::snprintf(line, sizeof line, "at %.4f click %s\n", t, path().c_str());
                break;
            case 7:
                std::snprintf(line, sizeof line, "at %.4f key back\n", t);
                break;
            case 8:
                std::snprintf(line, sizeof line, "at %.4f tilt %.2f %.2f\n", t,
                              pick(401) / 100.0 - 2, pick(401) / 100.0 - 2);
                break;
            case 9:
                std::snprintf(line, sizeof line, "at %.4f type %s %s\n", t, path().c_str(),
                              kWords[pick(std::size(kWords))]);
                break;
            case 10:
                std::snprintf(line, sizeof line, "at %.4f select %s %u\n", t, path().c_str(),
                              pick(4));
                break;
            default:
                std::snprintf(line, sizeof line, "at %.4f call %s %s %s %s\n", t, path().c_str(),
                              kTypes[pick(std::size(kTypes))],
                              kOperations[pick(std::size(kOperations))],
                              kWords[pick(std::size(kWords))]);
                break;
        }
        out += line;
    }
    return out;
}

}  // namespace App
