#include "app/battle_runner.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <cmath>
#include <iostream>
#include <unistd.h>

#include "app/main_scene.h"
#include "battle/base_unit.h"
#include "battle/battle_trace.h"
#include "battle/battle_view.h"
#include "battle/camera_mover.h"
#include "battle/result_view.h"
#include "battle/unit_templates.h"
#include "data/content_loader.h"
#include "data/content_paths.h"
#include "data/game_data_base.h"
#include "engine/application.h"
#include "engine/backend/headless/headless_backend.h"
#include "engine/backend/video.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/kv_store.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "placement/place_pannel.h"
#include "player/battle_preferences.h"
#include "player/data_base_root.h"
#include "player/user_battle_data_base.h"
#include "player/user_info_data_base.h"
#include "services/root_system.h"
#include "stattree/stat_tree_bonus.h"

namespace {

namespace fs = std::filesystem;

// What the result reports of a unit; kept up to date while the unit exists, so a destroyed unit
// reports its last values.
struct UnitRecord {
    BaseUnit* unit = nullptr;
    engine::GameObject* obj = nullptr;
    uint64_t objId = 0;
    BattleUnitOutcome last;

    bool alive() const { return engine::IsAlive(obj) && obj->id() == objId; }
    void Capture() {
        if (!alive()) return;
        last.idx = unit->idx;
        last.x = unit->curPosition.x;
        last.y = unit->curPosition.y;
        last.hp = unit->hp;
        last.maxHp = unit->maxHp;
        last.state = unit->curUnitState;
    }
};

// Takes every unit's values after all of a frame's changes, before the frame's destructions.
class BattleRecorder : public engine::Component {
public:
    FL_COMPONENT(BattleRecorder)
    std::vector<UnitRecord>* records = nullptr;
    int ExecutionOrder() const override { return 1000000; }
    void LateUpdate() override {
        if (!records) return;
        for (UnitRecord& r : *records) r.Capture();
    }
};

// The run's data folder, under the system's temporary folder. A window's is made, and removed
// with this object. A headless run writes no file (its records are in memory), so its folder is
// only named: whatever would write there fails instead of reaching the player's folder, and the
// run is spared making and removing a folder, half a millisecond of a short run.
class TempFolder {
public:
    TempFolder(const std::string& what, bool make) {
        if (!make) {
            static int runs = 0;
            path_ = (fs::temp_directory_path() / fmt::format("frontline-simulate-{}-{}-unmade", ::getpid(), ++runs)).string();
            return;
        }
        std::string pattern = (fs::temp_directory_path() / "frontline-simulate-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw BattleRunError(what + ": cannot create a temporary folder for the store");
        path_ = pattern;
        made_ = true;
    }
    ~TempFolder() {
        if (!made_) return;
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
    bool made_ = false;
};

// Everything process-wide that one run changes, put back when it ends.
class RunEnvironment {
public:
    RunEnvironment()
        : dataPath_(engine::Application::persistentDataPath()),
          previousStore_(engine::KvStore::HasCurrent() ? &engine::KvStore::Current() : nullptr) {}
    ~RunEnvironment() {
        BattleTrace::SetSink(nullptr);
        if (engine::Engine::Get().initialized()) engine::Engine::Get().Shutdown();
        DataBaseRoot::ForgetLoadedRecords();
        StatTreeBonus::Inst().isDirtyStatTree = true;
        if (store_.isOpen()) store_.Close();
        engine::KvStore::SetCurrent(previousStore_);
        engine::Application::SetPersistentDataPath(dataPath_);
        ResetMainSceneContent();
    }
    RunEnvironment(const RunEnvironment&) = delete;
    RunEnvironment& operator=(const RunEnvironment&) = delete;

    // A fresh store for the run's records, in memory, and the run's data folder.
    void OpenStore(const std::string& folder) {
        store_.OpenInMemory();
        engine::KvStore::SetCurrent(&store_);
        engine::Application::SetPersistentDataPath(folder);
        DataBaseRoot::ForgetLoadedRecords();
        StatTreeBonus::Inst().isDirtyStatTree = true;
    }

private:
    std::string dataPath_;
    engine::KvStore* previousStore_;
    engine::KvStore store_;
};

std::string StripBraces(const std::string& fields) {
    size_t b = fields.find_first_not_of(" \t\r\n");
    size_t e = fields.find_last_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    if (fields[b] == '{' && fields[e] == '}') return fields.substr(b + 1, e - b - 1);
    return fields.substr(b, e - b + 1);
}

}  // namespace

double BattleOutcome::HpShare(const std::vector<BattleUnitOutcome>& side) {
    double hp = 0, maxHp = 0;
    for (const BattleUnitOutcome& u : side) {
        hp += u.hp > 0 ? u.hp : 0;
        maxHp += u.maxHp;
    }
    return maxHp > 0 ? hp / maxHp : 0;
}

BattleRunner::BattleRunner(const std::string& contentDir, std::string what)
    : what_(std::move(what)), previousContentDir_(ContentDir()) {
    if (!contentDir.empty()) {
        if (!fs::is_directory(contentDir))
            throw BattleRunError(fmt::format("{}: content folder {} does not exist", what_, contentDir));
        SetContentDir(contentDir);
    }
    ResetMainSceneContent();
    try {
        // The tables, read once here so that a faulty file is reported before a scene is built.
        ContentAssets assets = LoadContentAssets(ContentDir());
        tables_ = std::make_unique<GameDataBase>();
        AssignContent(*tables_, assets);
        tables_->Load();
    } catch (...) {
        SetContentDir(previousContentDir_);
        throw;
    }
}

BattleRunner::~BattleRunner() {
    SetContentDir(previousContentDir_);
    ResetMainSceneContent();
}

BattleOutcome BattleRunner::Run(const BattleSetup& setup, std::ostream* trace,
                                const std::function<void(const BattleOutcome&)>& atEnd) {
    TempFolder folder(what_, setup.window);
    RunEnvironment env;
    ResetMainSceneContent();

    engine::Engine& eng = engine::Engine::Get();
    if (eng.initialized()) eng.Shutdown();
    if (setup.window) {
        try {
            eng.Init(engine::Video().makeWindowBackend());
        } catch (const std::runtime_error& e) {
            throw BattleRunError(what_ + ": " + e.what());
        }
    } else {
        eng.Init(std::make_unique<engine::HeadlessBackend>());
    }
    // Faults in the templates file surface now rather than in the middle of start-up.
    ReadUnitTemplates(*tables_, ContentPath(kUnitTemplatesFile));
    tables_->unitObjs.clear();
    engine::Scene::Current().Clear();

    env.OpenStore(folder.path());
    UserBattleDataBase& record = UserBattleDataBase::Inst();
    record.highestStage = setup.highestStage;
    record.lateSelectStageNum = setup.stage;
    record.rewardedStageNums.clear();
    for (int32_t s = 1; s <= setup.highestStage; ++s) record.rewardedStageNums.push_back(s);
    record.curSelectPlaceListNum = 0;
    auto& current = record.GetCurPlaceDeck();
    current.clear();
    for (const BattleDeckEntry& e : setup.deck) current.emplace_back(e.idx, engine::Vector2{e.x, e.y});
    record.statTreeList.Clear();
    for (const auto& [row, position] : setup.statChoices) record.statTreeList.Set(row, position);
    StatTreeBonus::Inst().isDirtyStatTree = true;
    BattlePreferences prefs = setup.window ? BattlePreferences::FromJson(setup.playerPreferences) : BattlePreferences{};
    if (!setup.window) prefs.battleSpeed = setup.speed;
    prefs.Save();
    if (setup.window) {
        // The player's language and sound, without the first-run views over the battle.
        UserInfoDataBase& info = UserInfoDataBase::Inst();
        if (!setup.playerSettings.empty()) {
            try {
                info = UserInfoDataBase::FromStored(setup.playerSettings);
            } catch (const std::exception&) {
                info = UserInfoDataBase{};
            }
        }
        info.tutorialClear = true;
        info.languageSelectClear = true;
        info.Save();
    }

    engine::Random::InitState(setup.seed);
    RegisterMainScene();
    eng.LoadSceneNow("Main");

    std::vector<UnitRecord> records;
    auto* recorder = engine::GameObject::Create("BattleRecorder")->AddComponent<BattleRecorder>();
    recorder->records = &records;

    // Start-up opens the battle view in its second frame (a window may run several per call).
    while (engine::Time::frameCount() < 2)
        if (!eng.RunFrame()) throw BattleRunError(what_ + ": the window was closed before the battle began");
    BattleView* battle = BattleView::Inst();
    RootSystem* root = RootSystem::Inst();
    if (!battle || !root || !root->startUpFinished() || battle->curBattleStateType != BattleStateType::Wait) {
        std::string why = root && !root->startUpError().empty() ? root->startUpError() : "the battle view did not open";
        throw BattleRunError(what_ + ": start-up failed: " + why);
    }
    battle->useTargetSearchIndex = setup.useTargetSearchIndex;
    battle->recordReport = setup.report || setup.window;  // a window shows it from the result
    battle->recordReplays = false;  // the run's store is thrown away
    battle->captureReplays = setup.window;  // a window can watch the battle again from its result
    BattleOutcome outcome;
    if (PlacePannel* panel = battle->placePannel) {
        outcome.placement.placeSpace = panel->GetPlaceSpace();
        outcome.placement.maxProvisions = panel->GetMaxProvisionsCount();
        outcome.placement.usedProvisions = panel->curUsedProvisionsCount;
        outcome.placement.maxPerUnit = panel->GetPlaceableUnitMaxCount(UnitGradeType::grade1);
    }
    auto recordOf = [](BaseUnit* u) {
        UnitRecord r;
        r.unit = u;
        r.obj = u->gameObject();
        r.objId = r.obj->id();
        r.Capture();
        return r;
    };
    for (BaseUnit* u : battle->allyList) records.push_back(recordOf(u));
    size_t allyCount = records.size();
    for (BaseUnit* u : battle->enemyList) records.push_back(recordOf(u));

    int64_t startFrame = engine::Time::frameCount();
    int64_t startFixed = engine::Time::fixedStepCount();
    if (trace) {
        BattleTrace::SetSink([trace, startFrame, startFixed](const std::string& event, const std::string& fields) {
            std::string inner = StripBraces(fields);
            *trace << fmt::format(R"({{"frame":{},"fixedStep":{},"event":"{}")", engine::Time::frameCount() - startFrame,
                                  engine::Time::fixedStepCount() - startFixed, event);
            if (!inner.empty()) *trace << ',' << inner;
            *trace << "}\n";
        });
    }

    battle->ButtonPlayBattle();
    if (battle->curBattleStateType != BattleStateType::Play)
        throw BattleRunError(what_ + ": the battle did not start (no unit of the deck could be placed)");
    for (UnitRecord& r : records) r.Capture();

    // Counted in the battle's own frames, whatever the speed or the window's timing.
    while (battle->battleFrames() < setup.maxFrames) {
        if (!eng.RunFrame()) throw BattleRunError(what_ + ": the window was closed before the battle ended");
        if (battle->curBattleStateType == BattleStateType::End) {
            outcome.result = battle->resultView->won() ? "win" : "loss";
            break;
        }
    }
    // The battle's own counts: a presented frame may run a few more frames after the end.
    outcome.frames = battle->battleFrames();
    outcome.fixedSteps = battle->battleFixedSteps();
    BattleTrace::SetSink(nullptr);
    for (UnitRecord& r : records) r.Capture();
    outcome.limitXMax = battle->cameraMover->maxX;
    for (size_t i = 0; i < records.size(); ++i) (i < allyCount ? outcome.allies : outcome.enemies).push_back(records[i].last);
    if (setup.report) outcome.reportJson = battle->report().ToJson();
    if (atEnd) atEnd(outcome);
    if (setup.endProcessAtResult && !setup.window) {
        // A headless run's store and folder are in memory and unmade: nothing to put away.
        BattleTrace::SetSink(nullptr);
        std::cout.flush();
        std::fflush(nullptr);
        std::_Exit(0);
    }
    if (setup.window && !setup.closeAtEnd)
        while (eng.RunFrame()) {
        }
    return outcome;
}
