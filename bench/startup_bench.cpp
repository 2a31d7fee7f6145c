// Start-up, timed from outside the process as a player waits for it.
//
//   BM_LaunchToFirstFrame: `frontline screenshot --frames 1` (start, content, scene, one frame
//   drawn and written as PNG) against the floor frontline_floor_font_png, a program that only
//   opens the same font and writes one PNG of the same size. Each iteration runs both, one after
//   the other; `ratio` is launch time over floor time, summed over the run.
//   BM_SimulateStartupShare: `frontline simulate` of stage 5 stopped after its first frame against
//   the whole battle; `share` is the start-up's part of the whole run.
#include <string>

#include "bench_support.h"
#include "process_runner.h"

namespace {

using fl_bench::RunProcess;

void BM_LaunchToFirstFrame(benchmark::State& state) {
    fl_bench::TempDir dir("launch");
    const std::string data = dir.path().string();
    std::vector<std::string> launch = {FL_BINARY, "--data-dir", data, "screenshot", "--frames", "1", "--out",
                                       data + "/first.png"};
    std::vector<std::string> floor = {FL_FLOOR_FONT_PNG, data + "/floor.png"};
    RunProcess(launch);  // the store exists from here on, as on every launch after the first
    RunProcess(floor);
    double launchTotal = 0, floorTotal = 0;
    for (auto _ : state) {
        double a = RunProcess(launch);
        double b = RunProcess(floor);
        launchTotal += a;
        floorTotal += b;
        state.SetIterationTime(a);
    }
    auto n = static_cast<double>(state.iterations());
    state.counters["floor_ms"] = floorTotal / n * 1e3;
    state.counters["ratio"] = launchTotal / floorTotal;
}
BENCHMARK(BM_LaunchToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_SimulateStartupShare(benchmark::State& state) {
    const std::string source = FL_SOURCE_DIR;
    std::vector<std::string> whole = {FL_BINARY, "--content", source + "/content", "--seed", "1", "simulate", "--stage",
                                      "5", "--deck", source + "/tests/fixtures/battles/decks/stage05.json"};
    std::vector<std::string> startup = whole;
    startup.insert(startup.end(), {"--max-frames", "1"});
    RunProcess(whole);
    double startupTotal = 0, wholeTotal = 0;
    for (auto _ : state) {
        double a = RunProcess(startup);
        double b = RunProcess(whole);
        startupTotal += a;
        wholeTotal += b;
        state.SetIterationTime(b);
    }
    state.counters["startup_ms"] = startupTotal / static_cast<double>(state.iterations()) * 1e3;
    state.counters["share"] = startupTotal / wholeTotal;
}
BENCHMARK(BM_SimulateStartupShare)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
