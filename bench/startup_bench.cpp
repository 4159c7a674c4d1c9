// Start-up: `comicstage --help` and `comicstage check stories/demo` against a trivial C++
// program (bench/trivial), each started as a new process and waited for, as a shell does.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

std::filesystem::path BinDir() {
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
}

// Runs the program with its output thrown away; false when it could not start or failed.
bool Start(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void Measure(benchmark::State& state, const std::vector<std::string>& args) {
    if (!Start(args)) {
        state.SkipWithError(("cannot run " + args[0]).c_str());
        return;
    }
    for (auto _ : state) Start(args);
}

void BM_StartTrivialProgram(benchmark::State& state) {
    Measure(state, {(BinDir() / "comicstage-bench-trivial").string()});
}
BENCHMARK(BM_StartTrivialProgram)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StartHelp(benchmark::State& state) {
    Measure(state, {(BinDir() / "comicstage").string(), "--help"});
}
BENCHMARK(BM_StartHelp)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StartCheckDemo(benchmark::State& state) {
    Measure(state, {(BinDir() / "comicstage").string(), "check",
                    std::string(COMICSTAGE_SOURCE_DIR) + "/stories/demo"});
}
BENCHMARK(BM_StartCheckDemo)->Unit(benchmark::kMillisecond)->UseRealTime();

// The three starts taken in turn, round after round, so a change of the machine's load
// touches each alike; the ratios compare each program's fastest start (what load adds only
// slows a start down) and, since on a shared machine the fastest starts come at random, also
// their medians.
void BM_StartRatios(benchmark::State& state) {
    const std::string bin = BinDir().string();
    const std::vector<std::vector<std::string>> programs = {
        {bin + "/comicstage-bench-trivial"},
        {bin + "/comicstage", "--help"},
        {bin + "/comicstage", "check", std::string(COMICSTAGE_SOURCE_DIR) + "/stories/demo"}};
    std::vector<double> fastest(programs.size(), 1e9);
    std::vector<std::vector<double>> took(programs.size());
    for (auto _ : state) {
        for (size_t i = 0; i < programs.size(); ++i) {
            const auto begin = std::chrono::steady_clock::now();
            if (!Start(programs[i])) {
                state.SkipWithError(("cannot run " + programs[i][0]).c_str());
                return;
            }
            const std::chrono::duration<double, std::milli> start =
                std::chrono::steady_clock::now() - begin;
            fastest[i] = std::min(fastest[i], start.count());
            took[i].push_back(start.count());
        }
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    state.counters["trivial_ms"] = fastest[0];
    state.counters["help_vs_trivial"] = fastest[1] / fastest[0];
    state.counters["check_vs_trivial"] = fastest[2] / fastest[0];
    state.counters["help_vs_trivial_median"] = median(took[1]) / median(took[0]);
    state.counters["check_vs_trivial_median"] = median(took[2]) / median(took[0]);
}
BENCHMARK(BM_StartRatios)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40);

}  // namespace
