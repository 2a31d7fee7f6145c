#pragma once
// A headless engine with the player's records in a store of their own, per test.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "../engine/engine_fixture.h"
#include "engine/application.h"
#include "engine/kv_store.h"
#include "player/data_base_root.h"
#include "stattree/stat_tree_bonus.h"

class RecordsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        dir_ = std::filesystem::temp_directory_path() /
               ("fl-views-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        store_.Open(dir_.string());
        engine::KvStore::SetCurrent(&store_);
        engine::Application::SetPersistentDataPath(dir_.string());
        DataBaseRoot::ForgetLoadedRecords();
        StatTreeBonus::Inst().isDirtyStatTree = true;
    }
    void TearDown() override {
        EngineTest::TearDown();
        DataBaseRoot::ForgetLoadedRecords();
        StatTreeBonus::Inst().isDirtyStatTree = true;
        engine::KvStore::SetCurrent(nullptr);
        store_.Close();
        std::filesystem::remove_all(dir_);
    }
    // What the store holds for a record class now (saved, flushed or not).
    std::string Stored(const char* className) const { return store_.GetString(className); }
    // What the file holds: flushed entries only.
    std::string OnDisk(const char* className) const { return engine::KvStore(dir_.string()).GetString(className); }

    std::filesystem::path dir_;
    engine::KvStore store_;
};
