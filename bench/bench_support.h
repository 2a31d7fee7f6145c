#pragma once
// What the benchmarks share: the main scene over the shipped content on a throwaway store, and
// the hooks that let bench/instructions.sh count instructions with callgrind.
//
// Instruction counts: bench/instructions.sh runs one benchmark under callgrind with collection
// switched on only inside fl_bench::Measured (the timed part of each iteration), and with a fixed
// number of iterations (FL_BENCH_ITERATIONS, read by FixedIterations). Counts do not drift with
// the machine's load the way times do.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "app/main_scene.h"
#include "battle/battle_view.h"
#include "data/content_paths.h"
#include "engine/backend/headless/headless_backend.h"
#include "engine/engine.h"
#include "engine/kv_store.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/ui/button.h"
#include "placement/place_pannel.h"
#include "player/data_base_root.h"
#include "stattree/stat_tree_bonus.h"

namespace fl_bench {

namespace fs = std::filesystem;

// The measured work of one iteration. Kept out of line under its own name so that callgrind can
// collect inside it alone (--toggle-collect).
template <class F>
[[gnu::noinline]] void Measured(F&& work) {
    work();
    benchmark::ClobberMemory();
}

// Registration option: a fixed iteration count when FL_BENCH_ITERATIONS is set.
inline void FixedIterations(benchmark::internal::Benchmark* b) {
    if (const char* n = std::getenv("FL_BENCH_ITERATIONS"); n && std::atoi(n) > 0) b->Iterations(std::atoi(n));
}

// A folder of its own under the system's temporary folder, removed with this object.
class TempDir {
public:
    explicit TempDir(const std::string& tag) {
        static int serial = 0;
        path_ = fs::temp_directory_path() /
                ("fl-bench-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// The main scene over the shipped content, records in a throwaway store, started up and in the
// placement phase, the first-run choice still open unless `closeFirstRun`.
class MainSceneFixture {
public:
    explicit MainSceneFixture(int fps, bool emptyField = true,
                              std::unique_ptr<engine::Backend> backend = std::make_unique<engine::HeadlessBackend>(),
                              bool closeFirstRun = false)
        : dir_("scene") {
        engine::Log::SetQuiet(true);
        SetContentDir(std::string(FL_SOURCE_DIR) + "/content");
        ResetMainSceneContent();
        engine::Engine& eng = engine::Engine::Get();
        eng.Init(std::move(backend));
        store_.Open(dir_.path().string());
        engine::KvStore::SetCurrent(&store_);
        DataBaseRoot::ForgetLoadedRecords();
        StatTreeBonus::Inst().isDirtyStatTree = true;
        engine::Random::InitState(1);
        RegisterMainScene();
        eng.LoadSceneNow("Main");
        eng.SetFrameRate(fps);
        eng.RunFrames(2);
        battle_ = BattleView::Inst();
        if (closeFirstRun) {
            Click("mainUI/TutorialView/LanguageView/Panel/KoreanButton");
            Click("mainUI/TutorialView/RootView/Panel/CloseButton");
        }
        if (emptyField) {
            battle_->ClearEnemyAll();
            battle_->placePannel->AllClearPlaceUnits();
        }
        eng.RunFrame();
    }
    ~MainSceneFixture() {
        engine::Engine::Get().Shutdown();
        DataBaseRoot::ForgetLoadedRecords();
        engine::KvStore::SetCurrent(nullptr);
        store_.Close();
        ResetMainSceneContent();
    }
    MainSceneFixture(const MainSceneFixture&) = delete;
    MainSceneFixture& operator=(const MainSceneFixture&) = delete;

    // n units a side in three columns either side of x = 20, seven rows, stacked; swordsmen and
    // archers alternate.
    void PlaceStacked(int n) {
        PlacePannel* panel = battle_->placePannel;
        for (int k = 0; k < n; ++k) {
            float dx = 0.25f * static_cast<float>(k % 3);
            float y = 18.75f + 0.5f * static_cast<float>((k / 3) % 7);
            int idx = k % 2 == 0 ? 1 : 2;
            panel->CreateUnit(idx, {19.75f - dx, y}, true);
            panel->CreateUnit(idx, {20.25f + dx, y}, false);
        }
    }
    // n units a side as placement lays armies out, one unit to a cell: the field's seven rows,
    // column after column away from the two fronts, which face each other across x = 20.
    void PlaceInCells(int n) {
        PlacePannel* panel = battle_->placePannel;
        for (int k = 0; k < n; ++k) {
            float dx = 0.5f * static_cast<float>(k / 7);
            float y = 18.75f + 0.5f * static_cast<float>(k % 7);
            int idx = (k / 7) % 2 == 0 ? 1 : 2;
            panel->CreateUnit(idx, {19.75f - dx, y}, true);
            panel->CreateUnit(idx, {20.25f + dx, y}, false);
        }
    }
    BattleView& battle() { return *battle_; }

    // Presses a button by its path, as a click would, and lets two frames run.
    static void Click(const char* path) {
        engine::GameObject* obj = engine::Scene::Current().FindPath(path);
        auto* button = obj ? obj->GetComponent<engine::Button>() : nullptr;
        if (!button) throw std::runtime_error(std::string("no button at ") + path);
        button->Click();
        engine::Engine::Get().RunFrames(2);
    }

private:
    TempDir dir_;
    engine::KvStore store_;
    BattleView* battle_ = nullptr;
};

}  // namespace fl_bench
