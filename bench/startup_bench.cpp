// Start-up: `comicstage --help` and `comicstage check stories/demo` against a trivial C++
// program (bench/trivial), each started as a new process and waited for, as a shell does.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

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

}  // namespace
