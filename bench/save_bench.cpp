// A full save: every loaded record serialized and written, and the store flushed to disk, with
// three full decks (98 units each, every cell of the widest placement area), against the floor of
// a bare SQLite transaction that writes the same keys and values into a fresh file with SQLite's
// defaults. Each iteration runs both, one after the other; `ratio` is save time over bare time,
// summed over the run.
#include <sqlite3.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "bench_support.h"
#include "player/user_battle_data_base.h"
#include "player/user_info_data_base.h"
#include "player/version_checker.h"

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void Exec(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));
}

// The same writes as a flush, and nothing else: one prepared statement, one transaction.
class BareStore {
public:
    explicit BareStore(const std::string& path) {
        if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) throw std::runtime_error("cannot open " + path);
        Exec(db_, "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, value TEXT NOT NULL)");
        sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO kv(key, value) VALUES(?1, ?2)", -1, &put_, nullptr);
    }
    ~BareStore() {
        sqlite3_finalize(put_);
        sqlite3_close(db_);
    }
    BareStore(const BareStore&) = delete;
    BareStore& operator=(const BareStore&) = delete;
    void Write(const std::vector<std::pair<std::string, std::string>>& entries) {
        Exec(db_, "BEGIN IMMEDIATE");
        for (const auto& [key, value] : entries) {
            sqlite3_reset(put_);
            sqlite3_bind_text(put_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            sqlite3_bind_text(put_, 2, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
            if (sqlite3_step(put_) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
        }
        Exec(db_, "COMMIT");
    }

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* put_ = nullptr;
};

void BM_FullSave(benchmark::State& state) {
    fl_bench::TempDir dir("save");
    engine::Log::SetQuiet(true);
    engine::KvStore store(dir.path().string());
    engine::KvStore::SetCurrent(&store);
    DataBaseRoot::ForgetLoadedRecords();
    UserInfoDataBase::Load();
    VersionChecker::Inst();
    UserBattleDataBase& record = UserBattleDataBase::Inst();
    for (auto& deck : record.placeList) {
        deck.clear();
        for (int col = 0; col < 14; ++col)
            for (int row = 0; row < 7; ++row)
                deck.emplace_back(1 + (col * 7 + row) % 19,
                                  engine::Vector2{0.25f + 0.5f * static_cast<float>(col), 0.25f + 0.5f * static_cast<float>(row)});
    }
    DataBaseRoot::SaveUserDataAll();
    std::vector<std::pair<std::string, std::string>> entries;
    size_t bytes = 0;
    for (const std::string& key : store.Keys()) {
        entries.emplace_back(key, store.GetString(key));
        bytes += entries.back().second.size();
    }
    BareStore bare((dir.path() / "bare.sqlite3").string());
    bare.Write(entries);

    double saveTotal = 0, bareTotal = 0;
    int32_t stage = 1;
    for (auto _ : state) {
        record.highestStage = ++stage;  // a change to save
        auto t0 = std::chrono::steady_clock::now();
        fl_bench::Measured([] { DataBaseRoot::SaveUserDataAll(); });
        double a = Seconds(t0);
        auto t1 = std::chrono::steady_clock::now();
        bare.Write(entries);
        double b = Seconds(t1);
        saveTotal += a;
        bareTotal += b;
        state.SetIterationTime(a);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["bare_us"] = bareTotal / static_cast<double>(state.iterations()) * 1e6;
    state.counters["ratio"] = saveTotal / bareTotal;
    DataBaseRoot::ForgetLoadedRecords();
    engine::KvStore::SetCurrent(nullptr);
}
BENCHMARK(BM_FullSave)->UseManualTime()->Unit(benchmark::kMicrosecond)->Apply(fl_bench::FixedIterations);

}  // namespace
