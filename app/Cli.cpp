/*
 * Turns a command line into one command's options, checks the values the parser leaves as text,
 * and calls the function that does the work, whose result becomes the exit code. Dispatch
 * registers the subcommands in one CLI11 app, parses, then runs the one that was parsed. The
 * command structs own the storage CLI11 writes into, so they live in Dispatch from registration
 * until the command returns. A struct's Run counts on its Add having seen that command chosen and
 * on a parse that succeeded. Main turns exceptions into an exit code, and MainOnStandardStreams
 * adds a checked output buffer and the flag LeaveToProcessEnd goes by.
 */
#include "app/Cli.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>
#include <iostream>
#include <ostream>

#include "app/Explore.h"
#include "app/Runner.h"
#include "app/Strings.h"
#include "app/Types.h"
#include "app/render/FileOutput.h"
#include "app/render/PngEncode.h"
#include "platform/core/Decimal.h"
#include "platform/story/StoryLoader.h"

namespace App {

namespace {

// Goes through Problem::Format with the program's name in the place of the file, so a command line
// mistake reads like a mistake in a story or script.
void Report(std::ostream& err, std::string location, std::string message) {
    Platform::Problem p;
    p.file = "comicstage";
    p.location = std::move(location);
    p.message = std::move(message);
    err << p.Format() << '\n';
}

// A time in seconds given on the command line: a decimal number, finite, 0 or more.
bool ParseSeconds(const std::string& text, double& seconds) {
    double value = 0;
    // NaN needs the isfinite test, since comparing it with 0 is false and the last test alone
    // would let it through. The result is written only on success, so the caller's value survives
    // a refused text.
    if (!Platform::ParseDecimal(text, value) || !std::isfinite(value) || value < 0) return false;
    seconds = value;
    return true;
}

// The reader settings a start may choose (they are kept with the progress); a shot has no
// sound, so no volume.
void AddSettingsOptions(CLI::App& command, SettingsChoice& s, bool volume = true) {
    // CLI11 keeps a reference to each field and writes it during the parse, so `s` has to outlive
    // the parse. A value out of range makes the parse throw, which Dispatch reports.
    command.add_option("--text-scale", s.textScale, "Scale of every text (0.5 to 3)")
        ->check(CLI::Range(0.5, 3.0));
    if (volume)
        command.add_option("--volume", s.volume, "Volume of music and sounds (0 to 1)")
            ->check(CLI::Range(0.0, 1.0));
    command.add_flag("--reduced-motion", s.reducedMotion, "Hold still what moves for show");
    command.add_option("--lang", s.language, "The story's language");
}

// WIDTHxHEIGHT, each side 1 to 8192 pixels; false (said on err) for anything else.
bool ParseScreenSize(const std::string& text, Platform::Vec2& size, std::ostream& err) {
    const size_t x = text.find('x');
    int w = 0, h = 0;
    bool ok = x != std::string::npos;
    if (ok) {
        const char* b = text.data();
        // Each number has to end exactly where its part ends. For 1080x2400 the x is at 4, so the
        // first read must stop there and the second at the end of the text; 1080x2400px stops
        // early and is refused. An empty side, a blank before a digit or a number too large for an
        // int fails in from_chars itself, and a negative one falls to the range test.
        auto [pw, ew] = std::from_chars(b, b + x, w);
        auto [ph, eh] = std::from_chars(b + x + 1, b + text.size(), h);
        ok = ew == std::errc() && eh == std::errc() && pw == b + x && ph == b + text.size() &&
             w >= 1 && h >= 1 && w <= 8192 && h <= 8192;
    }
    if (!ok) {
        Report(
            err, "--size",
            "expected WIDTHxHEIGHT in pixels (1 to 8192 each, as 1080x2400), found '" + text + "'");
        return false;
    }
    // Sides of at most 8192 are held exactly by a float, so the cast loses nothing.
    size = {static_cast<float>(w), static_cast<float>(h)};
    return true;
}

// A local date and time YYYY-MM-DDTHH:MM:SS given to `option`; false (said on err) otherwise.
bool ParseClock(const std::string& text, const char* option, Platform::LocalDateTime& clock,
                std::ostream& err) {
    const auto parsed = Platform::ParseDateTime(text);
    if (!parsed) {
        Report(err, option,
               "expected a local date and time YYYY-MM-DDTHH:MM:SS, found '" + text + "'");
        return false;
    }
    // Reached only with a valid date, so on failure the caller's clock keeps what it held.
    clock = *parsed;
    return true;
}

// The command a command line names: its first word that is not an option ("" when none).
std::string_view ChosenCommand(int argc, const char* const* argv) {
    // Starts at 1 to pass over the program's name. `--help run` gives "run", and `--help` alone
    // gives an empty view. The view points into argv and needs no copy, as argv lasts for the
    // whole run.
    for (int i = 1; i < argc; ++i)
        if (argv[i][0] != '-') return argv[i];
    return {};
}

// The empty view of a line without a command equals no command's name, so no command gets its
// options then.
bool Chosen(const CLI::App& command, std::string_view chosen) {
    return command.get_name() == chosen;
}

// `run`: its options, then the checks of the values CLI11 leaves as text.
struct RunCommand {
    RunOptions run;
    std::string untilText, seedText, clockText, format = "text";
    // The app owns the command and its options; these are only views of them. The option pointers
    // stay null unless Add ran with `run` chosen, and Run reads them without a test, so Run may
    // only follow a parse of this command.
    CLI::App* cmd = nullptr;
    CLI::Option *untilOpt = nullptr, *seedOpt = nullptr, *clockOpt = nullptr;

    void Add(CLI::App& app, std::string_view chosen) {
        cmd = app.add_subcommand("run", "Play a story headless and print its trace");
        if (!Chosen(*cmd, chosen)) return;
        cmd->add_option("STORY", run.story, "The story folder")->required();
        cmd->add_option("--input", run.input, "Input script: commands at simulated times");
        // Bound to a text rather than a number so that Run can apply ParseSeconds and name the
        // option in its own message.
        untilOpt =
            cmd->add_option("--until", untilText, "Stop after this many seconds of simulated time");
        cmd->add_option("--fps", run.fps, "Frames per simulated second (default 60)")
            ->check(CLI::Range(1, 10000));
        seedOpt = cmd->add_option("--seed", seedText, "Seed of the random generator (default 0)");
        clockOpt = cmd->add_option("--clock", clockText,
                                   "Local date and time at time 0, YYYY-MM-DDTHH:MM:SS");
        cmd->add_option("--trace", run.trace, "Write the trace to this file");
        cmd->add_option("--format", format, "Trace format: text or jsonl")
            ->check(CLI::IsMember({"text", "jsonl"}));
        cmd->add_option("--scene", run.scene, "Start from this scene");
        cmd->add_flag("--trace-animator", run.traceAnimator, "Trace every animator trigger set");
        cmd->add_option("--save-dir", run.saveDir, "Keep the reader's progress in this folder");
        AddSettingsOptions(*cmd, run.settings);
    }

    int Run(std::ostream& out, std::ostream& err) {
        // Counting the option, rather than looking at the text, tells a seed left out, which keeps
        // the default of RunOptions, from one given as an empty text, which is an error.
        if (seedOpt->count() > 0) {
            const char* end = seedText.data() + seedText.size();
            // The whole text has to be used up: 12abc stops at the a and is refused, as is a
            // number too large for the seed's type.
            auto [ptr, ec] = std::from_chars(seedText.data(), end, run.seed);
            if (ec != std::errc() || ptr != end || seedText.empty()) {
                Report(err, "--seed",
                       "expected a whole number, 0 or more, found '" + seedText + "'");
                return kExitBadInput;
            }
        }
        if (untilOpt->count() > 0) {
            double seconds = -1;
            if (!ParseSeconds(untilText, seconds)) {
                Report(err, "--until",
                       "expected seconds (a number, 0 or more), found '" + untilText + "'");
                return kExitBadInput;
            }
            // Set only when --until was given; otherwise the run keeps the end RunOptions starts
            // with.
            run.until = seconds;
        }
        if (clockOpt->count() > 0) {
            Platform::LocalDateTime clock;
            if (!ParseClock(clockText, "--clock", clock, err)) return kExitBadInput;
            run.clock = clock;
        }
        // The IsMember check has already refused other words during the parse, so what is not
        // jsonl here is text.
        run.format = format == "jsonl" ? Platform::TraceFormat::Jsonl : Platform::TraceFormat::Text;
        return RunStory(run, out, err);
    }
};

// `play`: the story may be left out, so nothing is required here, and the window's size is the one
// value left to check after the parse.
struct PlayCommand {
    PlayRequest play;
    std::string size;
    CLI::App* cmd = nullptr;

    void Add(CLI::App& app, std::string_view chosen) {
        cmd = app.add_subcommand("play", "Play a story in a window");
        if (!Chosen(*cmd, chosen)) return;
        cmd->add_option("STORY", play.story, "The story folder (default: the bundled demo)");
        cmd->add_option("--record", play.record, "Write the session as an input script");
        cmd->add_option("--trace", play.trace, "Write the trace to this file");
        cmd->add_flag("--watch", play.watch, "Reload the story when one of its files changes");
        cmd->add_option("--size", size, "The window's size in pixels, WIDTHxHEIGHT");
        cmd->add_option("--save-dir", play.saveDir, "Keep the reader's progress in this folder");
        AddSettingsOptions(*cmd, play.settings);
    }

    int Run(std::ostream& out, std::ostream& err) {
        // An empty size leaves play.size as PlayRequest sets it. ParseScreenSize has already said
        // what was wrong when this returns.
        if (!size.empty() && !ParseScreenSize(size, play.size, err)) return kExitBadInput;
        return PlayStory(play, out, err);
    }
};

// `shot`: a headless run up to the latest --at, those frames written as PNG files.
struct ShotCommand {
    std::filesystem::path story, input, output;
    std::string scene, size;
    std::vector<std::string> atTexts;
    int pngLevel = kPngFastLevel;
    SettingsChoice settings;
    CLI::App* cmd = nullptr;

    void Add(CLI::App& app, std::string_view chosen) {
        cmd = app.add_subcommand("shot", "Render one frame of a story to a PNG file");
        if (!Chosen(*cmd, chosen)) return;
        cmd->add_option("STORY", story, "The story folder")->required();
        cmd->add_option("--scene", scene, "The scene to start from (default: the first)");
        cmd->add_option("--input", input, "Input script");
        // expected(1) gives each --at a single value and TakeAll keeps them all, so `--at 1 --at
        // 2.5` yields two times and a word after a time is not taken for another one.
        cmd->add_option("--at", atTexts, "Simulated time of a frame (repeat for several)")
            ->required()
            ->expected(1)
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
        cmd->add_option("-o", output, "The PNG file, a name with {t}, or a folder")->required();
        cmd->add_option("--size", size,
                        "The screen's size in pixels, WIDTHxHEIGHT (default: the canvas's)");
        cmd->add_option("--png-level", pngLevel,
                        "zlib level of the PNG file: 1 (fast, the default) to 9 (smallest)")
            ->check(CLI::Range(0, kPngMaxLevel));
        AddSettingsOptions(*cmd, settings, false);
    }

    int Run(std::ostream& out, std::ostream& err) {
        // Finite seconds only: `nan` would never be reached, a negative time never played.
        std::vector<double> at;
        // All times are checked before anything is played, so one bad --at refuses the whole
        // command. They keep the order they were given in.
        for (const std::string& text : atTexts) {
            double seconds = 0;
            if (!ParseSeconds(text, seconds)) {
                Report(err, "--at", "expected seconds (a number, 0 or more), found '" + text + "'");
                return kExitBadInput;
            }
            at.push_back(seconds);
        }
        // A shot is a run with frame times and an output file. What is not set below, such as the
        // seed and the clock, keeps the defaults of RunOptions.
        RunOptions shot;
        if (!size.empty() && !ParseScreenSize(size, shot.screen, err)) return kExitBadInput;
        shot.story = story;
        shot.input = input;
        // --at is required, so the list has at least one time and max_element points at a real
        // one. With `--at 3 --at 1.5` the run goes on to 3 and passes 1.5 on its way.
        shot.until = *std::max_element(at.begin(), at.end());
        shot.shotTimes = at;
        shot.scene = scene;
        shot.shot = output;
        shot.pngLevel = pngLevel;
        shot.settings = settings;
        return RunStory(shot, out, err);
    }
};

// `explore`: CLI11 checks the numeric limits during the parse, which leaves Run the clock and the
// one rule that spans two options.
struct ExploreCommand {
    ExploreOptions explore;
    std::string clockText;
    CLI::App* cmd = nullptr;
    CLI::Option* clockOpt = nullptr;

    void Add(CLI::App& app, std::string_view chosen) {
        cmd = app.add_subcommand(
            "explore",
            "Play every path through a story and report what it reaches and where it fails");
        if (!Chosen(*cmd, chosen)) return;
        cmd->add_option("STORY", explore.story, "The story folder")->required();
        cmd->add_option("--max-paths", explore.maxPaths,
                        "Stop after this many runs (default 20000)")
            ->check(CLI::PositiveNumber);
        cmd->add_option("--max-depth", explore.maxDepth,
                        "Follow at most this many steps on a path (default 200)")
            ->check(CLI::PositiveNumber);
        cmd->add_option("--max-seconds", explore.maxSeconds,
                        "Stop after this much real time (default 120)")
            ->check(CLI::PositiveNumber);
        cmd->add_option("--jobs", explore.jobs, "Worker processes (default: one a core, at most 4)")
            ->check(CLI::Range(1, 256));
        cmd->add_flag("--depth-first", explore.depthFirst,
                      "Search depth-first (default breadth-first)");
        cmd->add_option("--seed", explore.seed, "Seed of the random generator (default 0)");
        clockOpt = cmd->add_option("--clock", clockText,
                                   "Local date and time at time 0 (default 2026-01-01T12:00:00)");
        cmd->add_option("--json", explore.json, "Write the report as JSON to this file");
        cmd->add_option("--scripts", explore.scripts,
                        "Write a reproducing input script per finding here");
        cmd->add_option("--graph", explore.graph,
                        "Draw the story's graph to this .svg or .png file");
        // One --coverage takes one or more scripts; the negative maximum means no upper limit.
        cmd->add_option("--coverage", explore.coverage,
                        "Measure what these input scripts cover instead")
            ->expected(1, -1);
        cmd->add_option("--min-coverage", explore.minCoverage,
                        "With --coverage: exit 1 below this percentage")
            ->check(CLI::Range(0.0, 100.0));
    }

    int Run(std::ostream& out, std::ostream& err) {
        // ParseClock writes straight into explore.clock, which holds the default until --clock is
        // given and parsed.
        if (clockOpt->count() > 0 && !ParseClock(clockText, "--clock", explore.clock, err))
            return kExitBadInput;
        // minCoverage is empty unless given, so `--min-coverage 0` counts as given too. A minimum
        // without scripts to measure is refused rather than ignored.
        if (explore.minCoverage && explore.coverage.empty()) {
            Report(err, "--min-coverage", "needs --coverage SCRIPT...");
            return kExitBadInput;
        }
        return ExploreStory(explore, out, err);
    }
};

int Dispatch(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    CLI::App app{"comicstage: plays interactive comic stories, headless or in a window"};
    // Set by hand so that the help shows this name and not the path the program was started by.
    app.name("comicstage");
    // A line that names no command fails the parse and ends as bad input.
    app.require_subcommand(1);

    // Only the command named gets its options: the others are only listed (by `--help`).
    const std::string_view chosen = ChosenCommand(argc, argv);
    RunCommand run;
    run.Add(app, chosen);
    std::filesystem::path checkStory;
    CLI::App* checkCmd = app.add_subcommand("check", "Load a whole story and report its problems");
    if (Chosen(*checkCmd, chosen))
        checkCmd->add_option("STORY", checkStory, "The story folder")->required();
    PlayCommand play;
    play.Add(app, chosen);
    ShotCommand shot;
    shot.Add(app, chosen);
    TypesOptions types;
    CLI::App* typesCmd = AddTypesCommand(app, types, chosen);
    ExploreCommand explore;
    explore.Add(app, chosen);
    std::filesystem::path stringsStory;
    bool makeKeys = false;
    std::string keysLang;
    CLI::App* stringsCmd =
        app.add_subcommand("strings", "Write every text of a story as a table for translators");
    if (Chosen(*stringsCmd, chosen)) {
        stringsCmd->add_option("STORY", stringsStory, "The story folder")->required();
        stringsCmd->add_flag(
            "--make-keys", makeKeys,
            "Turn the story's literal texts into keys of its first language's table");
        // --make-keys has to be added before this option, because needs looks it up by name and
        // throws when it is not there. Giving --lang alone is a parse error.
        stringsCmd
            ->add_option("--lang", keysLang,
                         "With --make-keys: the language of a story that lists none (default en)")
            ->needs("--make-keys");
    }

    // The two help exceptions derive from ParseError, so they have to be caught before it. For
    // them app.exit prints the help to `out` and gives 0; a real mistake is reported in the
    // program's own form instead of CLI11's.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e, out, err);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e, out, err);
    } catch (const CLI::ParseError& e) {
        Report(err, "command line", e.what());
        return kExitBadInput;
    }

    if (typesCmd->parsed()) return RunTypes(types, out, err);
    if (explore.cmd->parsed()) return explore.Run(out, err);
    if (checkCmd->parsed()) return CheckStory(checkStory, out, err);
    if (stringsCmd->parsed())
        return makeKeys ? MakeKeys(stringsStory, keysLang, out, err)
                        : WriteStrings(stringsStory, out, err);
    if (play.cmd->parsed()) return play.Run(out, err);
    if (shot.cmd->parsed()) return shot.Run(out, err);
    // One command is required, so when none of the tests above held it was `run`. A new command
    // needs its own test above this line, or it would end up here with the option pointers of
    // `run` still null.
    return run.Run(out, err);
}

}  // namespace

namespace {
// Set while MainOnStandardStreams runs the process's command. The list is never destroyed:
// the process's end takes it with everything else.
bool processEndsAfterCommand = false;
std::vector<std::shared_ptr<const void>>* leftToProcessEnd = nullptr;
}  // namespace

void LeaveToProcessEnd(std::shared_ptr<const void> owned) {
    // Returning here drops the parameter, which destroys the object at once if this was its last
    // reference. The flag and the list have no lock, so calls belong on one thread.
    if (!processEndsAfterCommand || !owned) return;
    if (!leftToProcessEnd) leftToProcessEnd = new std::vector<std::shared_ptr<const void>>;
    // The destructor of what is kept here does not run, so anything it would do beyond giving back
    // memory, such as finishing a file, has to be done before the call.
    leftToProcessEnd->push_back(std::move(owned));
}

int Main(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    try {
        return Dispatch(argc, argv, out, err);
    } catch (const std::exception& e) {
        Report(err, "internal error", e.what());
    } catch (...) {
        Report(err, "internal error", "unknown failure");
    }
    // Both handlers fall through to here after their message, so an exception ends as
    // kExitInternal.
    return kExitInternal;
}

int MainOnStandardStreams(int argc, const char* const* argv) {
#ifdef __EMSCRIPTEN__
    // In a web page the story plays on after main has returned, writing its trace to the
    // page's console: standard output stays as it is for the page's life.
    return Main(argc, argv, std::cout, std::cerr);
#else
    // Has to come before the first use of the standard streams; after that its effect is up to the
    // implementation.
    std::ios::sync_with_stdio(false);
    // Declared before the stream that points to it, so that the stream is destroyed first.
    FileOutputBuffer stdoutBuffer;
    stdoutBuffer.Adopt(STDOUT_FILENO, "standard output");
    std::ostream out(&stdoutBuffer);
    // Set before Main, since commands call LeaveToProcessEnd while they run.
    processEndsAfterCommand = true;
    const int status = Main(argc, argv, out, std::cerr);
    out.flush();
    // The flush above hands over the last text, so a write that fails only at the end still shows
    // here. A failed write replaces only an exit code of 0: a command that had already failed
    // keeps its own.
    if (!stdoutBuffer.Close() && status == 0) {
        std::cerr << "comicstage: " << stdoutBuffer.error() << '\n';
        return kExitInternal;
    }
    return status;
#endif
}

}  // namespace App
