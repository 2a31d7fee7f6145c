// The battle's cost per fixed step and frame, on the real main scene and units.
//
//   BM_StepAndFrame/N: one fixed step plus one frame of a battle with N units a side, all in
//   contact (every unit has foes in reach), run through the frame loop at 50 frames per second so
//   that every frame holds exactly one fixed step. Nobody dies: hit points are raised so that the
//   field stays as it is for as many iterations as the measurement needs.
//   BM_TargetSearch*: every unit's target search once over that field, scanned or indexed.
//   BM_WholeBattle50: a whole battle of 50 against 50 through the scene, from play to its end.
#include <memory>
#include <vector>

#include "battle/base_unit.h"
#include "battle/target_search_index.h"
#include "bench_support.h"

namespace {

using fl_bench::MainSceneFixture;
using fl_bench::Measured;

void BM_StepAndFrame(benchmark::State& state) {
    auto n = static_cast<int>(state.range(0));
    MainSceneFixture fixture(50);
    fixture.PlaceStacked(n);
    BattleView& battle = fixture.battle();
    battle.ButtonPlayBattle();
    for (BaseUnit* u : battle.allyList) u->maxHp = u->hp = 1000000000;
    for (BaseUnit* u : battle.enemyList) u->maxHp = u->hp = 1000000000;
    engine::Engine& eng = engine::Engine::Get();
    eng.RunFrames(50);  // attacks under way, projectiles in flight
    for (auto _ : state) Measured([&] { eng.RunFrame(); });
    state.counters["units"] = static_cast<double>(battle.allyList.size() + battle.enemyList.size());
    if (battle.curBattleStateType != BattleStateType::Play) state.SkipWithError("the battle ended");
}
BENCHMARK(BM_StepAndFrame)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(5000)
    ->Unit(benchmark::kMicrosecond)
    ->Apply(fl_bench::FixedIterations);

// Every unit's target search once, over the field of BM_StepAndFrame: the units' own linear scan
// against the row index the battle controller offers (index built once per side, as per pass).
void TargetSearch(benchmark::State& state, bool indexed) {
    auto n = static_cast<int>(state.range(0));
    MainSceneFixture fixture(50);
    fixture.PlaceStacked(n);
    BattleView& battle = fixture.battle();
    battle.ButtonPlayBattle();
    std::vector<BaseUnit*> out;
    TargetSearchIndex allies, enemies;
    for (auto _ : state) {
        Measured([&] {
            if (indexed) {
                allies.Build(battle.allyList, battle.allyListTrans);
                enemies.Build(battle.enemyList, battle.enemyListTrans);
            }
            for (auto* list : {&battle.allyList, &battle.enemyList})
                for (BaseUnit* u : *list) {
                    if (!indexed) {
                        u->FindTargets();
                        continue;
                    }
                    out.clear();
                    (u->isAlly ? enemies : allies)
                        .Query(u->curPosition.x, u->curPosition.y, u->TargetHalfHeight(), u->TargetReach(), u->isAlly,
                               out);
                    benchmark::DoNotOptimize(out.data());
                }
        });
    }
}
void BM_TargetSearchLinear(benchmark::State& state) { TargetSearch(state, false); }
void BM_TargetSearchIndexed(benchmark::State& state) { TargetSearch(state, true); }
BENCHMARK(BM_TargetSearchLinear)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond)->Apply(fl_bench::FixedIterations);
BENCHMARK(BM_TargetSearchIndexed)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond)->Apply(fl_bench::FixedIterations);

void BM_WholeBattle50(benchmark::State& state) {
    int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto fixture = std::make_unique<MainSceneFixture>(60);
        fixture->PlaceStacked(50);
        BattleView& battle = fixture->battle();
        battle.ButtonPlayBattle();
        state.ResumeTiming();
        Measured([&] {
            engine::Engine& eng = engine::Engine::Get();
            int64_t f = 0;
            while (battle.curBattleStateType == BattleStateType::Play && f < 100000) {
                eng.RunFrame();
                ++f;
            }
            frames = f;
        });
        state.PauseTiming();
        fixture.reset();
        state.ResumeTiming();
    }
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["perFrame"] =
        benchmark::Counter(static_cast<double>(frames) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WholeBattle50)->Unit(benchmark::kMillisecond)->Apply(fl_bench::FixedIterations);

}  // namespace
