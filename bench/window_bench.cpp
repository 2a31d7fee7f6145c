// Battles in the real window (SDL's hardware renderer; under Xvfb that is Mesa's software GL, the
// slowest a player could meet), on the real clock: BM_WindowBattle plays a battle of N units a
// side (on one of the two fields below) for five seconds and counts the frames the
// window presented and the logical frames the game ran. 60 logical frames a second means the
// game keeps time; presented frames below that mean frames were run without being drawn.
// BM_WindowDraw/N draws the same battle's frame again and again with nothing else running: the
// cost of drawing and presenting alone, with the CPU of every thread (the software GL's too) per
// frame, which the machine's load disturbs less than frame rates (LP_NUM_THREADS=0 has Mesa's
// software GL draw on the calling thread: no waiting on its slowest thread).
// Needs a display: run under xvfb-run (bench/window.sh does).
#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "battle/base_unit.h"
#include "bench_support.h"
#include "engine/backend/sdl/sdl_backend.h"
#include "engine/time.h"

namespace {

// CPU seconds of the whole process, every thread.
double ProcessCpu() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// The two fields: `kStacked` is BM_StepAndFrame's, 24 (500 a side) to 95 (2,000) units on each
// of 21 cells a side and nobody dies, a worst case of overdraw that placement never makes (it
// holds one unit to a cell); `kPlaced` puts one unit to a cell as placement does and the battle
// is a real one, fought until a side falls.
enum Field : int64_t { kStacked = 0, kPlaced = 1 };

// The window and a battle of `perSide` units a side on `field`, `warmFrames` frames under way;
// null with the benchmark skipped when there is no window.
std::unique_ptr<fl_bench::MainSceneFixture> WindowBattle(benchmark::State& state, int perSide, int64_t field,
                                                         int warmFrames) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display (run under xvfb-run)");
        return nullptr;
    }
    std::unique_ptr<fl_bench::MainSceneFixture> fixture;
    try {
        fixture = std::make_unique<fl_bench::MainSceneFixture>(60, true, std::make_unique<engine::SdlBackend>(), true);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return nullptr;
    }
    if (field == kPlaced)
        fixture->PlaceInCells(perSide);
    else
        fixture->PlaceStacked(perSide);
    BattleView& battle = fixture->battle();
    battle.ButtonPlayBattle();
    if (field == kStacked) {
        for (BaseUnit* u : battle.allyList) u->maxHp = u->hp = 1000000000;
        for (BaseUnit* u : battle.enemyList) u->maxHp = u->hp = 1000000000;
    }
    for (int i = 0; i < warmFrames; ++i) engine::Engine::Get().RunFrame();
    return fixture;
}

void BM_WindowBattle(benchmark::State& state) {
    std::unique_ptr<fl_bench::MainSceneFixture> fixture =
        WindowBattle(state, static_cast<int>(state.range(0)), state.range(1), static_cast<int>(state.range(2)));
    if (!fixture) return;
    BattleView& battle = fixture->battle();
    engine::Engine& eng = engine::Engine::Get();
    double presented = 0, logical = 0, seconds = 0;
    const double cpu0 = ProcessCpu();
    for (auto _ : state) {
        int64_t firstFrame = engine::Time::frameCount();
        double start = eng.backend().RealTime();
        int64_t shown = 0;
        while (eng.backend().RealTime() - start < 5.0) {
            int64_t before = engine::Time::frameCount();
            eng.RunFrame();
            if (engine::Time::frameCount() != before) ++shown;
        }
        seconds += eng.backend().RealTime() - start;
        presented += static_cast<double>(shown);
        logical += static_cast<double>(engine::Time::frameCount() - firstFrame);
    }
    state.counters["presented_fps"] = presented / seconds;
    state.counters["logical_fps"] = logical / seconds;
    state.counters["cpu_ms_per_frame"] = (ProcessCpu() - cpu0) * 1000.0 / std::max(1.0, presented);
    if (battle.curBattleStateType != BattleStateType::Play) state.SkipWithError("the battle ended");
}
// The placed battles are measured from half a second in (the fronts meet at once), from 10 s (the
// swordsmen behind have walked up to the front) and from 20 s.
BENCHMARK(BM_WindowBattle)
    ->ArgNames({"perSide", "field", "warmFrames"})
    ->ArgsProduct({{50, 500, 2000}, {kStacked}, {30}})
    ->ArgsProduct({{500, 2000}, {kPlaced}, {30, 600, 1200}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

void BM_WindowDraw(benchmark::State& state) {
    std::unique_ptr<fl_bench::MainSceneFixture> fixture =
        WindowBattle(state, static_cast<int>(state.range(0)), state.range(1), 30);
    if (!fixture) return;
    auto& window = static_cast<engine::SdlBackend&>(engine::Engine::Get().backend());
    double frames = 0, seconds = 0;
    const double cpu0 = ProcessCpu();
    for (auto _ : state) {
        double start = window.RealTime();
        while (window.RealTime() - start < 3.0) {
            window.painter().Paint();
            SDL_RenderPresent(window.renderer());
            ++frames;
        }
        seconds += window.RealTime() - start;
    }
    state.counters["fps"] = frames / seconds;
    state.counters["cpu_ms_per_frame"] = (ProcessCpu() - cpu0) * 1000.0 / std::max(1.0, frames);
}
BENCHMARK(BM_WindowDraw)
    ->ArgsProduct({{500, 2000}, {kStacked, kPlaced}})
    ->ArgNames({"perSide", "field"})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
