// The battle's cost per fixed step and frame, on the real main scene and units.
//
//   BM_StepAndFrame/N: one fixed step plus one frame of a battle with N units a side, all in
//   contact (every unit has foes in reach), run through the frame loop at 50 frames per second so
//   that every frame holds exactly one fixed step. Nobody dies: hit points are raised so that the
//   field stays as it is for as many iterations as the measurement needs.
//   BM_TargetSearch*: every unit's target search once over that field, scanned or indexed.
//   BM_WholeBattle50: a whole battle of 50 against 50 from play to its end.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/main_scene.h"
#include "battle/base_unit.h"
#include "battle/battle_view.h"
#include "battle/target_search_index.h"
#include "data/content_paths.h"
#include "engine/application.h"
#include "engine/backend/headless/headless_backend.h"
#include "engine/engine.h"
#include "engine/kv_store.h"
#include "engine/log.h"
#include "engine/random.h"
#include "placement/place_pannel.h"
#include "player/data_base_root.h"
#include "stattree/stat_tree_bonus.h"

namespace {

namespace fs = std::filesystem;

// The main scene over the shipped content with an empty field, records in a throwaway store.
class BattleFixture {
public:
    explicit BattleFixture(int fps) {
        engine::Log::SetQuiet(true);
        dir_ = fs::temp_directory_path() / ("fl-bench-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        SetContentDir(std::string(FL_SOURCE_DIR) + "/content");
        ResetMainSceneContent();
        engine::Engine& eng = engine::Engine::Get();
        eng.Init(std::make_unique<engine::HeadlessBackend>());
        store_.Open(dir_.string());
        engine::KvStore::SetCurrent(&store_);
        DataBaseRoot::ForgetLoadedRecords();
        StatTreeBonus::Inst().isDirtyStatTree = true;
        engine::Random::InitState(1);
        RegisterMainScene();
        eng.LoadSceneNow("Main");
        eng.SetFrameRate(fps);
        eng.RunFrames(2);
        battle_ = BattleView::Inst();
        battle_->ClearEnemyAll();
        battle_->placePannel->AllClearPlaceUnits();
        eng.RunFrame();
    }
    ~BattleFixture() {
        engine::Engine::Get().Shutdown();
        DataBaseRoot::ForgetLoadedRecords();
        engine::KvStore::SetCurrent(nullptr);
        store_.Close();
        ResetMainSceneContent();
        fs::remove_all(dir_);
    }

    // n units a side in three columns either side of x = 20, seven rows, stacked; swordsmen and
    // archers alternate.
    void Place(int n) {
        PlacePannel* panel = battle_->placePannel;
        for (int k = 0; k < n; ++k) {
            float dx = 0.25f * static_cast<float>(k % 3);
            float y = 18.75f + 0.5f * static_cast<float>((k / 3) % 7);
            int idx = k % 2 == 0 ? 1 : 2;
            panel->CreateUnit(idx, {19.75f - dx, y}, true);
            panel->CreateUnit(idx, {20.25f + dx, y}, false);
        }
    }
    BattleView& battle() { return *battle_; }

private:
    fs::path dir_;
    engine::KvStore store_;
    BattleView* battle_ = nullptr;
};

void BM_StepAndFrame(benchmark::State& state) {
    auto n = static_cast<int>(state.range(0));
    BattleFixture fixture(50);
    fixture.Place(n);
    BattleView& battle = fixture.battle();
    battle.ButtonPlayBattle();
    for (BaseUnit* u : battle.allyList) u->maxHp = u->hp = 1000000000;
    for (BaseUnit* u : battle.enemyList) u->maxHp = u->hp = 1000000000;
    engine::Engine& eng = engine::Engine::Get();
    eng.RunFrames(50);  // attacks under way, projectiles in flight
    for (auto _ : state) eng.RunFrame();
    state.counters["units"] = static_cast<double>(battle.allyList.size() + battle.enemyList.size());
    if (battle.curBattleStateType != BattleStateType::Play) state.SkipWithError("the battle ended");
}
BENCHMARK(BM_StepAndFrame)->Arg(10)->Arg(100)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond);

// Every unit's target search once, over the field of BM_StepAndFrame: the units' own linear scan
// against the row index the battle controller offers (index built once per side, as per pass).
void TargetSearch(benchmark::State& state, bool indexed) {
    auto n = static_cast<int>(state.range(0));
    BattleFixture fixture(50);
    fixture.Place(n);
    BattleView& battle = fixture.battle();
    battle.ButtonPlayBattle();
    std::vector<BaseUnit*> out;
    TargetSearchIndex allies, enemies;
    for (auto _ : state) {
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
                    .Query(u->curPosition.x, u->curPosition.y, u->TargetHalfHeight(), u->TargetReach(), u->isAlly, out);
                benchmark::DoNotOptimize(out.data());
            }
    }
}
void BM_TargetSearchLinear(benchmark::State& state) { TargetSearch(state, false); }
void BM_TargetSearchIndexed(benchmark::State& state) { TargetSearch(state, true); }
BENCHMARK(BM_TargetSearchLinear)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TargetSearchIndexed)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_WholeBattle50(benchmark::State& state) {
    int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto fixture = std::make_unique<BattleFixture>(60);
        fixture->Place(50);
        BattleView& battle = fixture->battle();
        battle.ButtonPlayBattle();
        state.ResumeTiming();
        engine::Engine& eng = engine::Engine::Get();
        int64_t f = 0;
        while (battle.curBattleStateType == BattleStateType::Play && f < 100000) {
            eng.RunFrame();
            ++f;
        }
        frames = f;
        state.PauseTiming();
        fixture.reset();
        state.ResumeTiming();
    }
    state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(BM_WholeBattle50)->Unit(benchmark::kMillisecond);

}  // namespace
