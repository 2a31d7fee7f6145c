/*
 * Gives each test a key-value store in its own temporary folder and a small scene built in code.
 * SetUp opens the store and resets process-wide state; the test then fills localization and
 * statTree if it needs them and calls Build with a roster. Build creates the data, battle, panel
 * and UI objects and leaves pointers to them in the fixture, which the test uses directly or
 * through Find and Click. TearDown resets the same process-wide state, so nothing carries over
 * into the next test.
 */
#pragma once
// The placement panel with its roster page, deck controls, unit info popup and message popup,
// over a roster given per test, with the player's records in a store of their own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../engine/engine_fixture.h"
#include "battle/base_unit.h"
#include "battle/battle_view.h"
#include "battle/unit_templates.h"
#include "data/game_data_base.h"
#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/kv_store.h"
#include "engine/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "placement/place_pannel.h"
#include "placement/placeable_unit_content.h"
#include "placement/placement_ui_builder.h"
#include "placement/unit_roster_list.h"
#include "player/data_base_root.h"
#include "player/user_battle_data_base.h"
#include "player/user_info_data_base.h"
#include "services/sprite_system.h"
#include "stattree/stat_tree_bonus.h"
#include "ui/escape_system.h"
#include "ui/simple_popup_view.h"
#include "ui/unit_info_popup_view.h"
#include "ui/views_ui_builder.h"

class PlacementSceneTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The process id keeps test processes that run side by side out of each other's folder.
        // Ids get reused, so whatever an earlier run left under the same name is removed before
        // the store opens.
        dir_ = std::filesystem::temp_directory_path() /
               ("fl-placement-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        store_.Open(dir_.string());
        engine::KvStore::SetCurrent(&store_);
        // Comes after SetCurrent, so a record asked for from here on is loaded with this test's
        // store in place.
        DataBaseRoot::ForgetLoadedRecords();
        // StatTreeBonus outlives the single test, so it is marked dirty on the way in and on the
        // way out; bonuses worked out from another test's stat tree must not count here.
        StatTreeBonus::Inst().isDirtyStatTree = true;
        stageCreatorShownQuery = nullptr;
    }

    // The base class tears down while the store is still open and current. The global pointer is
    // cleared before the store closes, and the folder goes last, when no open store uses it.
    void TearDown() override {
        EngineTest::TearDown();
        DataBaseRoot::ForgetLoadedRecords();
        StatTreeBonus::Inst().isDirtyStatTree = true;
        stageCreatorShownQuery = nullptr;
        engine::KvStore::SetCurrent(nullptr);
        store_.Close();
        std::filesystem::remove_all(dir_);
    }

    // Row(7) gives "unit7" at cost 20, with range, area and count 1. The grade is cast from a
    // plain number without a check, so pass a value the enum has.
    static BaseUnitData Row(int32_t idx, int32_t grade = 0, int32_t availableHighestStage = 1, int32_t cost = 20) {
        BaseUnitData row;
        row.idx = idx;
        row.name = "unit" + std::to_string(idx);
        row.grade = static_cast<UnitGradeType>(grade);
        row.availableHighestStage = availableHighestStage;
        row.cost = cost;
        row.range = 1;
        row.area = 1;
        row.count = 1;
        return row;
    }

    // Set localization and statTree before calling this, since both are read here. Objects are
    // made and wired between BeginBuild and EndBuild, so links such as panel->battleView are in
    // place before the build ends.
    void Build(std::vector<BaseUnitData> roster) {
        engine::Scene::Current().BeginBuild();
        engine::GameObject* systems = engine::GameObject::Create("Systems");
        db = engine::GameObject::Create("GameDataBase", systems)->AddComponent<GameDataBase>();
        db->unitDatas = std::move(roster);
        db->localizationsDatas = localization;
        db->stageDatas = std::make_shared<StageDataList>();
        // A copy: changing statTree after Build does not reach the data base.
        db->statTreeDatas = std::make_shared<StatTreeDataList>(statTree);
        BuildUnitTemplates(*db, std::vector<UnitTemplateData>{});
        sprites = engine::GameObject::Create("SpriteSystem", systems)->AddComponent<SpriteSystem>();
        // One icon per roster row, in roster order, named by the row's idx: a roster of idx 3 and
        // 8 gives "3" and "8".
        for (const BaseUnitData& row : db->unitDatas) sprites->unitIcons.sprites.push_back(std::to_string(row.idx));
        engine::GameObject::Create("EscapeSystem", systems)->AddComponent<EscapeSystem>();

        engine::GameObject* camera = engine::GameObject::Create("MainCamera");
        camera->SetPosition({20, 20, 0});
        auto* cameraComp = camera->AddComponent<engine::Camera>();
        cameraComp->orthographicSize = 3.5f;

        battle = engine::GameObject::Create("BattleView")->AddComponent<BattleView>();
        battle->curBattleStateType = BattleStateType::Wait;
        panel = engine::GameObject::Create("PlacePannel")->AddComponent<PlacePannel>();
        panel->battleView = battle;
        panel->mainCamera = cameraComp;
        // Panel and battle view point at each other, so both must exist before either link is set.
        battle->placePannel = panel;

        mainUI = engine::GameObject::Create("mainUI");
        mainUI->AddComponent<engine::Canvas>();
        ui = BuildPlacementPanelUi(mainUI, panel);
        infoPopup = BuildUnitInfoPopup(mainUI);
        messages = BuildPopups(mainUI).simplePopupView;
        engine::Scene::Current().EndBuild();
    }

    UserBattleDataBase& Record() { return UserBattleDataBase::Inst(); }
    engine::GameObject* Find(const std::string& path) { return engine::Scene::Current().FindPath(path); }
    // The path must name an object that carries a Button. A missing object fails the test, but
    // ASSERT_NE returns only from Click, so the test body goes on to its next line.
    void Click(const std::string& path) {
        engine::GameObject* obj = Find(path);
        ASSERT_NE(obj, nullptr) << path;
        obj->GetComponent<engine::Button>()->Click();
    }
    // Counts from 0 and checks no range; i must be below the number of entries the builder made.
    PlaceableUnitContent* Entry(int i) { return ui.entries[static_cast<size_t>(i)]; }
    // Asks for the object's own flag only, so a hidden parent does not make this false.
    bool Shown(const engine::Component* c) const { return c->gameObject()->activeSelf(); }

    std::vector<LocalizationsData> localization;
    StatTreeDataList statTree;
    // The pointers down to messages are null until Build has run, and the fixture never deletes
    // what they point at.
    GameDataBase* db = nullptr;
    SpriteSystem* sprites = nullptr;
    BattleView* battle = nullptr;
    PlacePannel* panel = nullptr;
    engine::GameObject* mainUI = nullptr;
    PlacementUi ui;
    UnitInfoPopupView* infoPopup = nullptr;
    SimplePopupView* messages = nullptr;
    std::filesystem::path dir_;
    engine::KvStore store_;
};
