#pragma once
// Each test gets a player store of its own, in a fresh temporary folder, as the current store,
// and starts with no record loaded.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/application.h"
#include "engine/kv_store.h"
#include "player/data_base_root.h"

class PlayerStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : name)
            if (c == '/') c = '-';
        dir_ = std::filesystem::temp_directory_path() / ("fl-player-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::remove_all(dir_);
        store_.Open(dir_.string());
        engine::KvStore::SetCurrent(&store_);
        engine::Application::SetVersion("1.0.0");
        DataBaseRoot::ForgetLoadedRecords();
    }
    void TearDown() override {
        DataBaseRoot::ForgetLoadedRecords();
        engine::Application::SetVersion(FL_VERSION);
        engine::KvStore::SetCurrent(nullptr);
        store_.Close();
        std::filesystem::remove_all(dir_);
    }
    // What a fresh store on the same folder reads from the file, flushed entries only.
    std::string OnDisk(const std::string& key) const {
        engine::KvStore other(dir_.string());
        return other.GetString(key);
    }

    std::filesystem::path dir_;
    engine::KvStore store_;
};

inline std::string ReadTextFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A golden value the C# peer wrote: tests/fixtures/nrbf/<name>.b64 or .json, without the newline.
inline std::string Golden(const std::string& name, const char* extension) {
    std::string text = ReadTextFile(std::filesystem::path(FL_TEST_FIXTURES) / "nrbf" / (name + extension));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}
