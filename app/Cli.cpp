#include "app/Cli.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>
#include <ostream>

#include "app/Explore.h"
#include "app/Runner.h"
#include "app/Types.h"
#include "app/render/PngEncode.h"
#include "platform/core/Decimal.h"
#include "platform/story/StoryLoader.h"

namespace App {

namespace {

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
    if (!Platform::ParseDecimal(text, value) || !std::isfinite(value) || value < 0) return false;
    seconds = value;
    return true;
}

int Dispatch(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    CLI::App app{"comicstage: plays interactive comic stories, headless or in a window"};
    app.name("comicstage");
    app.require_subcommand(1);

    RunOptions run;
    std::string untilText, seedText, clockText, format = "text";
    CLI::App* runCmd = app.add_subcommand("run", "Play a story headless and print its trace");
    runCmd->add_option("STORY", run.story, "The story folder")->required();
    runCmd->add_option("--input", run.input, "Input script: commands at simulated times");
    CLI::Option* untilOpt =
        runCmd->add_option("--until", untilText, "Stop after this many seconds of simulated time");
    runCmd->add_option("--fps", run.fps, "Frames per simulated second (default 60)")
        ->check(CLI::Range(1, 10000));
    CLI::Option* seedOpt =
        runCmd->add_option("--seed", seedText, "Seed of the random generator (default 0)");
    CLI::Option* clockOpt = runCmd->add_option(
        "--clock", clockText, "Local date and time at time 0, YYYY-MM-DDTHH:MM:SS");
    runCmd->add_option("--trace", run.trace, "Write the trace to this file");
    runCmd->add_option("--format", format, "Trace format: text or jsonl")
        ->check(CLI::IsMember({"text", "jsonl"}));
    runCmd->add_option("--scene", run.scene, "Start from this scene");
    runCmd->add_flag("--trace-animator", run.traceAnimator, "Trace every animator trigger set");

    std::filesystem::path checkStory;
    CLI::App* checkCmd = app.add_subcommand("check", "Load a whole story and report its problems");
    checkCmd->add_option("STORY", checkStory, "The story folder")->required();

    PlayRequest play;
    CLI::App* playCmd = app.add_subcommand("play", "Play a story in a window");
    playCmd->add_option("STORY", play.story, "The story folder (default: the bundled demo)");
    playCmd->add_option("--record", play.record, "Write the session as an input script");
    playCmd->add_option("--trace", play.trace, "Write the trace to this file");
    playCmd->add_flag("--watch", play.watch, "Reload the story when one of its files changes");
    std::string playSize, shotSize;
    playCmd->add_option("--size", playSize, "The window's size in pixels, WIDTHxHEIGHT");

    std::filesystem::path shotStory, shotInput, shotOutput;
    std::string shotScene;
    std::vector<std::string> shotAtTexts;
    CLI::App* shotCmd = app.add_subcommand("shot", "Render one frame of a story to a PNG file");
    shotCmd->add_option("STORY", shotStory, "The story folder")->required();
    shotCmd->add_option("--scene", shotScene, "The scene to start from (default: the first)");
    shotCmd->add_option("--input", shotInput, "Input script");
    shotCmd->add_option("--at", shotAtTexts, "Simulated time of a frame (repeat for several)")
        ->required()
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    shotCmd->add_option("-o", shotOutput, "The PNG file, a name with {t}, or a folder")->required();
    shotCmd->add_option("--size", shotSize,
                        "The screen's size in pixels, WIDTHxHEIGHT (default: the canvas's)");
    int shotPngLevel = kPngFastLevel;
    shotCmd
        ->add_option("--png-level", shotPngLevel,
                     "zlib level of the PNG file: 1 (fast, the default) to 9 (smallest)")
        ->check(CLI::Range(0, kPngMaxLevel));

    TypesOptions types;
    CLI::App* typesCmd = AddTypesCommand(app, types);

    ExploreOptions explore;
    std::string exploreClock;
    CLI::App* exploreCmd = app.add_subcommand(
        "explore", "Play every path through a story and report what it reaches and where it fails");
    exploreCmd->add_option("STORY", explore.story, "The story folder")->required();
    exploreCmd
        ->add_option("--max-paths", explore.maxPaths, "Stop after this many runs (default 20000)")
        ->check(CLI::PositiveNumber);
    exploreCmd
        ->add_option("--max-depth", explore.maxDepth,
                     "Follow at most this many steps on a path (default 200)")
        ->check(CLI::PositiveNumber);
    exploreCmd
        ->add_option("--max-seconds", explore.maxSeconds,
                     "Stop after this much real time (default 120)")
        ->check(CLI::PositiveNumber);
    exploreCmd->add_option("--jobs", explore.jobs, "Worker processes (default 1)")
        ->check(CLI::Range(1, 256));
    exploreCmd->add_flag("--depth-first", explore.depthFirst,
                         "Search depth-first (default breadth-first)");
    exploreCmd->add_option("--seed", explore.seed, "Seed of the random generator (default 0)");
    CLI::Option* exploreClockOpt = exploreCmd->add_option(
        "--clock", exploreClock, "Local date and time at time 0 (default 2026-01-01T12:00:00)");
    exploreCmd->add_option("--json", explore.json, "Write the report as JSON to this file");
    exploreCmd->add_option("--scripts", explore.scripts,
                           "Write a reproducing input script per finding here");
    exploreCmd->add_option("--graph", explore.graph,
                           "Draw the story's graph to this .svg or .png file");
    exploreCmd
        ->add_option("--coverage", explore.coverage,
                     "Measure what these input scripts cover instead")
        ->expected(1, -1);
    exploreCmd
        ->add_option("--min-coverage", explore.minCoverage,
                     "With --coverage: exit 1 below this percentage")
        ->check(CLI::Range(0.0, 100.0));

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
    if (exploreCmd->parsed()) {
        if (exploreClockOpt->count() > 0) {
            const auto clock = Platform::ParseDateTime(exploreClock);
            if (!clock) {
                Report(err, "--clock",
                       "expected a local date and time YYYY-MM-DDTHH:MM:SS, found '" +
                           exploreClock + "'");
                return kExitBadInput;
            }
            explore.clock = *clock;
        }
        if (explore.minCoverage && explore.coverage.empty()) {
            Report(err, "--min-coverage", "needs --coverage SCRIPT...");
            return kExitBadInput;
        }
        return ExploreStory(explore, out, err);
    }
    if (checkCmd->parsed()) return CheckStory(checkStory, out, err);
    // WIDTHxHEIGHT, each side 1 to 8192 pixels.
    auto screenSize = [&](const std::string& text, Platform::Vec2& size) {
        const size_t x = text.find('x');
        int w = 0, h = 0;
        bool ok = x != std::string::npos;
        if (ok) {
            const char* b = text.data();
            auto [pw, ew] = std::from_chars(b, b + x, w);
            auto [ph, eh] = std::from_chars(b + x + 1, b + text.size(), h);
            ok = ew == std::errc() && eh == std::errc() && pw == b + x && ph == b + text.size() &&
                 w >= 1 && h >= 1 && w <= 8192 && h <= 8192;
        }
        if (!ok) {
            Report(err, "--size",
                   "expected WIDTHxHEIGHT in pixels (1 to 8192 each, as 1080x2400), found '" +
                       text + "'");
            return false;
        }
        size = {static_cast<float>(w), static_cast<float>(h)};
        return true;
    };
    if (playCmd->parsed()) {
        if (!playSize.empty() && !screenSize(playSize, play.size)) return kExitBadInput;
        return PlayStory(play, out, err);
    }
    if (shotCmd->parsed()) {
        // A headless run up to --at, its last frame written as a PNG.
        // Finite seconds only: `nan` would never be reached, a negative time never played.
        std::vector<double> shotAt;
        for (const std::string& text : shotAtTexts) {
            double seconds = 0;
            if (!ParseSeconds(text, seconds)) {
                Report(err, "--at", "expected seconds (a number, 0 or more), found '" + text + "'");
                return kExitBadInput;
            }
            shotAt.push_back(seconds);
        }
        RunOptions shot;
        if (!shotSize.empty() && !screenSize(shotSize, shot.screen)) return kExitBadInput;
        shot.story = shotStory;
        shot.input = shotInput;
        shot.until = *std::max_element(shotAt.begin(), shotAt.end());
        shot.shotTimes = shotAt;
        shot.scene = shotScene;
        shot.shot = shotOutput;
        shot.pngLevel = shotPngLevel;
        return RunStory(shot, out, err);
    }

    if (seedOpt->count() > 0) {
        const char* end = seedText.data() + seedText.size();
        auto [ptr, ec] = std::from_chars(seedText.data(), end, run.seed);
        if (ec != std::errc() || ptr != end || seedText.empty()) {
            Report(err, "--seed", "expected a whole number, 0 or more, found '" + seedText + "'");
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
        run.until = seconds;
    }
    if (clockOpt->count() > 0) {
        run.clock = Platform::ParseDateTime(clockText);
        if (!run.clock) {
            Report(err, "--clock",
                   "expected a local date and time YYYY-MM-DDTHH:MM:SS, found '" + clockText + "'");
            return kExitBadInput;
        }
    }
    run.format = format == "jsonl" ? Platform::TraceFormat::Jsonl : Platform::TraceFormat::Text;
    return RunStory(run, out, err);
}

}  // namespace

int Main(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    try {
        return Dispatch(argc, argv, out, err);
    } catch (const std::exception& e) {
        Report(err, "internal error", e.what());
    } catch (...) {
        Report(err, "internal error", "unknown failure");
    }
    return kExitInternal;
}

}  // namespace App
