/*
 * Turns JSON text held by a test into content files, builds the main scene from them and gives
 * short ways to reach its views. SetUp prepares a private folder, a headless engine and a
 * key-value store; Load writes the content and builds the scene, and Start also runs the first
 * frames. A test can edit the player's records between SetUp and Start, because the store is
 * already current by then. The engine, the content folder and the current store are process-wide,
 * so TearDown has to put them back.
 */
#pragma once
// The real main scene over a small content folder written per test, with the player's records
// in a store of their own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/main_scene.h"
#include "battle/base_unit.h"
#include "battle/battle_view.h"
#include "data/content_paths.h"
#include "engine/application.h"
#include "engine/backend/headless/headless_backend.h"
#include "engine/engine.h"
#include "engine/kv_store.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "placement/place_pannel.h"
#include "player/data_base_root.h"
#include "player/user_battle_data_base.h"
#include "player/user_info_data_base.h"
#include "services/root_system.h"
#include "stattree/stat_tree_bonus.h"
#include "ui/simple_popup_view.h"

struct TestContent {
    // One roster row per entry: idx, availableHighestStage, and the rest as JSON members.
    struct Unit {
        int idx;
        int availableHighestStage = 1;
        // Appended after the fixed count, range and area of 1, so a key such as range then stands
        // twice in the row, and an override relies on the reader keeping the later one.
        std::string extra;  // e.g. R"("vitality": 2, "range": 8, "attackType": 1)"
    };
    std::vector<Unit> units = {{1, 1, ""}};
    // Stages are numbered from 1 to this value; 0 writes an empty lists array.
    int stageCount = 3;
    // Enemies of every stage, as the stage file's enemyDatas array.
    std::string enemies = R"([{"idx": 1, "position": {"x": 0.25, "y": 1.75}}])";
    // This and the next two strings go into their files unchanged, so each must be a complete JSON
    // document.
    std::string statTree = R"({"lists": []})";
    std::string templates = "[]";
    std::string localization = "[]";

    // Joins the text without escaping, so extra and enemies must already be valid JSON. A unit {2,
    // 3, ""} becomes a row with idx 2, name unit2, availableHighestStage 3 and the fixed values of
    // 1.
    void WriteTo(const std::filesystem::path& dir) const {
        std::filesystem::create_directories(dir);
        std::string roster = "[";
        for (size_t i = 0; i < units.size(); ++i) {
            const Unit& u = units[i];
            roster += (i ? ",\n" : "") + std::string("{\"idx\": ") + std::to_string(u.idx) +
                      ", \"name\": \"unit" + std::to_string(u.idx) +
                      "\", \"availableHighestStage\": " + std::to_string(u.availableHighestStage) +
                      ", \"count\": 1, \"range\": 1, \"area\": 1" + (u.extra.empty() ? "" : ", " + u.extra) + "}";
        }
        roster += "]";
        std::string stages = "{\"lists\": [";
        for (int s = 1; s <= stageCount; ++s)
            stages += (s > 1 ? ",\n" : "") + std::string("{\"idx\": ") + std::to_string(s) +
                      ", \"placeLevel\": 5, \"enemyDatas\": " + enemies + "}";
        stages += "]}";
        Write(dir / kUnitsFile, roster);
        Write(dir / kLocalizationFile, localization);
        Write(dir / kStagesFile, stages);
        Write(dir / kStatTreeFile, statTree);
        Write(dir / kUnitTemplatesFile, templates);
    }
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before anything reads it.
    static void Write(const std::filesystem::path& p, const std::string& text) { std::ofstream(p) << text; }
};

class MainSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetQuiet(true);
        // The process id and the test name keep test processes that run at the same time out of
        // each other's folders.
        dir_ = std::filesystem::temp_directory_path() /
               ("fl-main-scene-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        previousContent_ = ContentDir();
        auto backend = std::make_unique<engine::HeadlessBackend>();
        // The pointer is taken before the move; the engine owns the backend from then on, so
        // backend_ must not be used after Shutdown.
        backend_ = backend.get();
        engine::Engine::Get().Init(std::move(backend));
        std::filesystem::create_directories(dir_ / "data");
        store_.Open((dir_ / "data").string());
        engine::KvStore::SetCurrent(&store_);
        engine::Application::SetPersistentDataPath((dir_ / "data").string());
        DataBaseRoot::ForgetLoadedRecords();
        StatTreeBonus::Inst().isDirtyStatTree = true;
    }

    // The engine goes down while the store is still open and current; the store is detached before
    // it closes, and the folder is deleted once nothing here uses it. Some tests call TearDown and
    // SetUp themselves to get a fresh scene per round.
    void TearDown() override {
        engine::Engine::Get().Shutdown();
        DataBaseRoot::ForgetLoadedRecords();
        StatTreeBonus::Inst().isDirtyStatTree = true;
        engine::KvStore::SetCurrent(nullptr);
        store_.Close();
        SetContentDir(previousContent_);
        ResetMainSceneContent();
        std::filesystem::remove_all(dir_);
        engine::Log::SetQuiet(false);
    }

    // Writes the content, loads "Main" and runs start-up's two frames: the battle view is open.
    void Start(const TestContent& content = TestContent{}) {
        Load(content);
        Frames(2);
        // A fatal assertion leaves this function only, so the calling test still runs on after a
        // failed start.
        ASSERT_TRUE(RootSystem::Inst()->startUpFinished()) << RootSystem::Inst()->startUpError();
    }
    // Only writes the content and builds the scene; no frame has run.
    void Load(const TestContent& content = TestContent{}) {
        content.WriteTo(dir_ / "content");
        SetContentDir((dir_ / "content").string());
        ResetMainSceneContent();
        RegisterMainScene();
        engine::Engine::Get().LoadSceneNow("Main");
    }

    void Frames(int n) { engine::Engine::Get().RunFrames(n); }
    BattleView& Battle() { return *BattleView::Inst(); }
    PlacePannel& Panel() { return *Battle().placePannel; }
    UserBattleDataBase& Record() { return UserBattleDataBase::Inst(); }
    SimplePopupView& Popup() { return *SimplePopupView::Inst(); }
    engine::GameObject* Find(const std::string& path) { return engine::Scene::Current().FindPath(path); }

    // Effect requests of one clip since the test began.
    int EffectCount(const std::string& clip) const {
        int n = 0;
        for (const auto& r : backend_->recorder().requests)
            if (r.kind == engine::AudioRequest::Kind::Effect && r.clip == clip) ++n;
        return n;
    }

    engine::HeadlessBackend* backend_ = nullptr;
    std::filesystem::path dir_;
    std::string previousContent_;
    engine::KvStore store_;
};

// The same scene with the first run behind the player: no language choice or tutorial covers the
// field.
class FieldSceneTest : public MainSceneTest {
protected:
    // The base must run first, because the record is saved into the store it opens. The flags are
    // set before Start builds the scene.
    void SetUp() override {
        MainSceneTest::SetUp();
        UserInfoDataBase& info = UserInfoDataBase::Inst();
        info.tutorialClear = true;
        info.languageSelectClear = true;
        info.Save();
    }
};
