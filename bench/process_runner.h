#pragma once
// Runs another program to its end, its output thrown away, and times it from the outside.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace fl_bench {

struct ProcessTimes {
    double wall = 0;  // from its start to its exit
    double cpu = 0;   // user and system, its own
};

// Runs `args[0]` to its exit; throws when it cannot start or fails.
inline ProcessTimes RunProcess(std::vector<std::string> args) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int rc = posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) throw std::runtime_error("cannot start " + args[0]);
    int status = 0;
    struct rusage usage {};
    wait4(pid, &status, 0, &usage);
    auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error(args[0] + " failed");
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
    return {std::chrono::duration<double>(end - start).count(), seconds(usage.ru_utime) + seconds(usage.ru_stime)};
}

// Runs `a` and `b` in turn once per iteration (after one unmeasured run of each), so that both
// see the same machine; the iteration's time is a's wall time. Sets the counters `<b>_ms` (b's
// mean wall time), `ratio` (a over b, wall) and `cpu_ratio` (a over b, CPU).
inline void PairedRuns(benchmark::State& state, const std::vector<std::string>& a, const std::vector<std::string>& b,
                       const std::string& bName) {
    RunProcess(a);
    RunProcess(b);
    ProcessTimes ta, tb;
    for (auto _ : state) {
        ProcessTimes x = RunProcess(a), y = RunProcess(b);
        ta.wall += x.wall, ta.cpu += x.cpu, tb.wall += y.wall, tb.cpu += y.cpu;
        state.SetIterationTime(x.wall);
    }
    state.counters[bName + "_ms"] = tb.wall / static_cast<double>(state.iterations()) * 1e3;
    state.counters["ratio"] = ta.wall / tb.wall;
    state.counters["cpu_ratio"] = ta.cpu / tb.cpu;
}

}  // namespace fl_bench
