// Battles in the real window (SDL's hardware renderer; under Xvfb that is Mesa's software GL, the
// slowest a player could meet), on the real clock: BM_WindowBattle/N plays a battle of N units a
// side (the field of BM_StepAndFrame, nobody dies) for five seconds and counts the frames the
// window presented and the logical frames the game ran. 60 logical frames a second means the
// game keeps time; presented frames below that mean frames were run without being drawn.
// Needs a display: run under xvfb-run (bench/window.sh does).
#include <cstdlib>
#include <stdexcept>

#include "battle/base_unit.h"
#include "bench_support.h"
#include "engine/backend/sdl/sdl_backend.h"
#include "engine/time.h"

namespace {

void BM_WindowBattle(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display (run under xvfb-run)");
        return;
    }
    std::unique_ptr<fl_bench::MainSceneFixture> fixture;
    try {
        fixture = std::make_unique<fl_bench::MainSceneFixture>(60, true, std::make_unique<engine::SdlBackend>(), true);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    fixture->PlaceStacked(static_cast<int>(state.range(0)));
    BattleView& battle = fixture->battle();
    battle.ButtonPlayBattle();
    for (BaseUnit* u : battle.allyList) u->maxHp = u->hp = 1000000000;
    for (BaseUnit* u : battle.enemyList) u->maxHp = u->hp = 1000000000;
    engine::Engine& eng = engine::Engine::Get();
    for (int i = 0; i < 30; ++i) eng.RunFrame();  // attacks under way
    double presented = 0, logical = 0, seconds = 0;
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
    if (battle.curBattleStateType != BattleStateType::Play) state.SkipWithError("the battle ended");
}
BENCHMARK(BM_WindowBattle)->Arg(50)->Arg(500)->Arg(2000)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
