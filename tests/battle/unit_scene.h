#pragma once
// A small battlefield for unit tests: the tables, a battle controller in Play with its result
// view and camera limit, templates built from rows given by the test, and a trace recorder.
// Units are copies of the templates, placed where the test says, initialised as play does.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "battle/base_explosion.h"
#include "battle/base_projectile.h"
#include "battle/base_unit.h"
#include "battle/battle_trace.h"
#include "battle/battle_view.h"
#include "battle/camera_mover.h"
#include "battle/result_view.h"
#include "battle/unit_templates.h"
#include "data/game_data_base.h"
#include "engine/backend/headless/headless_backend.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/kv_store.h"
#include "engine/log.h"
#include "engine/physics2d.h"
#include "engine/sprite_renderer.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "player/data_base_root.h"
#include "player/user_battle_data_base.h"
#include "stattree/stat_tree_bonus.h"

struct TraceEvent {
    int64_t frame;
    int64_t fixedStep;
    std::string event;
    nlohmann::json fields;
};

class UnitScene : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetQuiet(true);
        engine::Engine::Get().Init(std::make_unique<engine::HeadlessBackend>());
        dataDir_ = std::filesystem::temp_directory_path() /
                   ("frontline-unit-test-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dataDir_);
        store_.Open(dataDir_.string());
        engine::KvStore::SetCurrent(&store_);
        DataBaseRoot::ForgetLoadedRecords();
        StatTreeBonus::Inst().isDirtyStatTree = true;
        engine::Random::InitState(20240601u);
        trace.clear();
        nextTraceId_ = 1;

        engine::Scene& scene = engine::Scene::Current();
        scene.BeginBuild();
        db = engine::GameObject::Create("GameDataBase")->AddComponent<GameDataBase>();
        db->statTreeDatas = std::make_shared<StatTreeDataList>();
        db->stageDatas = std::make_shared<StageDataList>();
        engine::GameObject* viewObj = engine::GameObject::Create("BattleView");
        view = viewObj->AddComponent<BattleView>();
        result = engine::GameObject::Create("ResultView", viewObj)->AddComponent<ResultView>();
        camera = engine::GameObject::Create("CameraMover")->AddComponent<CameraMover>();
        camera->SetEnabled(false);  // only its right limit is read here
        camera->maxX = 33;
        view->resultView = result;
        view->cameraMover = camera;
        scene.EndBuild();
        view->curBattleStateType = BattleStateType::Play;

        BattleTrace::SetSink([this](const std::string& event, const std::string& fields) {
            trace.push_back({engine::Time::frameCount(), engine::Time::fixedStepCount(), event,
                             nlohmann::json::parse(fields)});
        });
    }

    void TearDown() override {
        BattleTrace::SetSink(nullptr);
        engine::Engine::Get().Shutdown();
        DataBaseRoot::ForgetLoadedRecords();
        StatTreeBonus::Inst().isDirtyStatTree = true;
        engine::KvStore::SetCurrent(nullptr);
        store_.Close();
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
        engine::Log::SetQuiet(false);
    }

    // A melee attacker that hits one unit and survives a long fight.
    static BaseUnitData Row(int idx) {
        BaseUnitData row;
        row.idx = idx;
        row.name = "unit" + std::to_string(idx);
        row.range = 1;
        row.area = 1;
        row.count = 1;
        row.vitality = 100;
        return row;
    }

    // Rows first, then templates for them (rows without an entry get the melee defaults).
    void Build(std::vector<BaseUnitData> rows, std::vector<UnitTemplateData> templates = {}) {
        db->unitDatas = std::move(rows);
        BuildUnitTemplates(*db, templates);
    }

    static UnitTemplateData Ranged(int idx, float moveSpeed = 0.2f, engine::Vector2 offset = {0, 0},
                                   bool explodes = false) {
        UnitTemplateData t;
        t.idx = idx;
        ProjectileTemplateData p;
        p.moveSpeed = moveSpeed;
        p.spawnOffset = offset;
        if (explodes) p.explosion = ExplosionTemplateData{};
        t.projectile = p;
        return t;
    }

    // A copy of the template, placed and listed as the placement panel does.
    BaseUnit* Spawn(int idx, float x, float y, bool ally) {
        BaseUnit* tpl = db->FindUnitObjOfIdx(idx);
        EXPECT_NE(tpl, nullptr) << "no template " << idx;
        engine::GameObject* obj = engine::Instantiate(tpl->gameObject(), engine::Vector3{x, y, 0});
        BaseUnit* unit = obj->GetComponent<BaseUnit>();
        unit->isAlly = ally;
        unit->traceId = nextTraceId_++;
        (ally ? view->allyList : view->enemyList).push_back(unit);
        return unit;
    }

    // What play does on a waiting battle.
    void InitAll() {
        for (BaseUnit* u : view->allyList) u->InitUnit(true);
        for (BaseUnit* u : view->enemyList) u->InitUnit(false);
    }

    // Keeps a unit in place and harmless: stunned for as long as any test runs.
    static void Freeze(BaseUnit* u) {
        u->isStuned = true;
        u->stunTime = 1e6f;
    }

    void Frames(int n) { engine::Engine::Get().RunFrames(n); }
    void Frame() { engine::Engine::Get().RunFrame(); }
    static int64_t FrameNow() { return engine::Time::frameCount(); }

    std::vector<TraceEvent> Events(const std::string& event) const {
        std::vector<TraceEvent> out;
        for (const auto& e : trace)
            if (e.event == event) out.push_back(e);
        return out;
    }
    // Events naming `unit` under `key` ("unit", "thrower", "target").
    std::vector<TraceEvent> EventsOf(const std::string& event, const BaseUnit* unit,
                                     const std::string& key = "unit") const {
        std::vector<TraceEvent> out;
        for (const auto& e : trace)
            if (e.event == event && e.fields.contains(key) && e.fields[key]["id"] == unit->traceId) out.push_back(e);
        return out;
    }

    GameDataBase* db = nullptr;
    BattleView* view = nullptr;
    ResultView* result = nullptr;
    CameraMover* camera = nullptr;
    std::vector<TraceEvent> trace;

private:
    std::filesystem::path dataDir_;
    engine::KvStore store_;
    int nextTraceId_ = 1;
};
