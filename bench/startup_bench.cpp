// Start-up, timed from outside the process as a player waits for it.
//
//   BM_LaunchToFirstFrame: `frontline screenshot --frames 1` (start, content, scene, one frame
//   drawn and written as PNG) against the floor frontline_floor_font_png, a program that only
//   opens the same font and writes one PNG of the same size.
//   BM_SimulateStartupShare: `frontline simulate` of stage 5 stopped after its first frame against
//   the whole battle.
#include <string>

#include "bench_support.h"
#include "process_runner.h"

namespace {

void BM_LaunchToFirstFrame(benchmark::State& state) {
    fl_bench::TempDir dir("launch");
    const std::string data = dir.path().string();
    // The first run makes the store; every later launch, as a player's, finds it.
    fl_bench::PairedRuns(state,
                         {FL_BINARY, "--data-dir", data, "screenshot", "--frames", "1", "--out", data + "/first.png"},
                         {FL_FLOOR_FONT_PNG, data + "/floor.png"}, "floor");
}
BENCHMARK(BM_LaunchToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Here `ratio` and `cpu_ratio` are the start-up's share of the whole run.
void BM_SimulateStartupShare(benchmark::State& state) {
    const std::string source = FL_SOURCE_DIR;
    std::vector<std::string> whole = {FL_BINARY, "--content", source + "/content", "--seed", "1", "simulate", "--stage",
                                      "5", "--deck", source + "/tests/fixtures/battles/decks/stage05.json"};
    std::vector<std::string> startup = whole;
    startup.insert(startup.end(), {"--max-frames", "1"});
    fl_bench::PairedRuns(state, startup, whole, "whole");
}
BENCHMARK(BM_SimulateStartupShare)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
