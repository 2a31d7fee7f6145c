#include "engine/kv_store.h"

#include <filesystem>
#include <fmt/format.h>
#include <sqlite3.h>

namespace engine {
namespace {

KvStore* g_current = nullptr;

// Owns a prepared statement for the length of a scope.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) stmt_ = nullptr;
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return stmt_ != nullptr; }
    sqlite3_stmt* get() const { return stmt_; }
    void Bind(int i, const std::string& s) {
        sqlite3_bind_text(stmt_, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    }
    std::string Column(int i) const {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt_, i));
        return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(stmt_, i))) : std::string();
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace

KvStore::KvStore(const std::string& dataFolder) { Open(dataFolder); }

KvStore::~KvStore() {
    Close();
    if (g_current == this) g_current = nullptr;
}

void KvStore::Open(const std::string& dataFolder) { OpenAs(dataFolder, true); }

void KvStore::OpenThrowaway(const std::string& dataFolder) { OpenAs(dataFolder, false); }

void KvStore::OpenAs(const std::string& dataFolder, bool durable) {
    durable_ = durable;
    Close();
    std::error_code ec;
    std::filesystem::create_directories(dataFolder, ec);
    std::filesystem::path file = std::filesystem::path(dataFolder) / "store.sqlite3";
    std::string path = file.string();
    auto fail = [&](const std::string& why) {
        // close_v2: a statement still in scope is finalized later, and then the file is closed.
        if (db_) sqlite3_close_v2(db_);
        db_ = nullptr;
        return KvStoreError(fmt::format("cannot open the player store {}: {}", path, why));
    };
    if (ec) throw fail(fmt::format("the data folder cannot be created ({})", ec.message()));

    // Never create over, or truncate, a file that is there: open it as it is, read-write.
    bool exists = std::filesystem::exists(file, ec);
    int flags = SQLITE_OPEN_READWRITE | (exists ? 0 : SQLITE_OPEN_CREATE);
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) throw fail(db_ ? sqlite3_errmsg(db_) : "out of memory");
    sqlite3_extended_result_codes(db_, 1);
    if (sqlite3_db_readonly(db_, "main") == 1) throw fail("the file is read-only");
    sqlite3_busy_timeout(db_, 2000);

    // Reading the schema is the first read of the file; it tells a database from anything else.
    bool hasTable = false;
    {
        Statement s(db_, "SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'kv'");
        int rc = s.ok() ? sqlite3_step(s.get()) : sqlite3_errcode(db_);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            if ((rc & 0xff) == SQLITE_NOTADB) throw fail("the file is not an SQLite database");
            throw fail(sqlite3_errmsg(db_));
        }
        hasTable = rc == SQLITE_ROW;
    }
    if (hasTable) {
        Statement s(db_, "SELECT name FROM pragma_table_info('kv')");
        std::set<std::string> columns;
        while (s.ok() && sqlite3_step(s.get()) == SQLITE_ROW) columns.insert(s.Column(0));
        if (!columns.count("key") || !columns.count("value"))
            throw fail("its table kv has no key and value columns");
    }
    // Write-ahead: a flush appends its pages to the log and syncs that once, instead of syncing
    // a rollback journal, the database and the journal's removal; with synchronous FULL a flush
    // is durable when it returns. A file system without the shared memory the log needs keeps
    // the journal. A throwaway store syncs nothing.
    sqlite3_exec(db_, durable_ ? "PRAGMA journal_mode = WAL" : "PRAGMA journal_mode = MEMORY", nullptr, nullptr, nullptr);
    sqlite3_exec(db_, durable_ ? "PRAGMA synchronous = FULL" : "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
    if (!hasTable && sqlite3_exec(db_, "CREATE TABLE kv(key TEXT PRIMARY KEY, value TEXT NOT NULL)", nullptr, nullptr,
                                  nullptr) != SQLITE_OK)
        throw fail(sqlite3_errmsg(db_));

    std::map<std::string, std::string> values;
    {
        Statement s(db_, "SELECT key, value FROM kv");
        if (!s.ok()) throw fail(sqlite3_errmsg(db_));
        int rc;
        while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) values[s.Column(0)] = s.Column(1);
        if (rc != SQLITE_DONE) throw fail(sqlite3_errmsg(db_));
    }
    values_ = std::move(values);
    dirty_.clear();
    path_ = path;
}

void KvStore::Close() {
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    values_.clear();
    dirty_.clear();
}

void KvStore::RequireOpen() const {
    if (!db_) throw KvStoreError("the player store is not open");
}

std::string KvStore::GetString(const std::string& key) const {
    RequireOpen();
    auto it = values_.find(key);
    return it == values_.end() ? std::string() : it->second;
}

void KvStore::SetString(const std::string& key, const std::string& value) {
    RequireOpen();
    values_[key] = value;
    dirty_.insert(key);
}

bool KvStore::HasKey(const std::string& key) const {
    RequireOpen();
    return values_.count(key) != 0;
}

void KvStore::DeleteKey(const std::string& key) {
    RequireOpen();
    if (values_.erase(key)) dirty_.insert(key);
}

std::vector<std::string> KvStore::Keys() const {
    RequireOpen();
    std::vector<std::string> keys;
    keys.reserve(values_.size());
    for (const auto& kv : values_) keys.push_back(kv.first);
    return keys;
}

void KvStore::Flush() {
    RequireOpen();
    if (dirty_.empty()) return;
    auto fail = [&](const char* step) {
        std::string why = sqlite3_errmsg(db_);
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return KvStoreError(fmt::format("cannot write the player store {} ({}): {}", path_, step, why));
    };
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) throw fail("begin");
    {
        Statement put(db_, "INSERT INTO kv(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value");
        Statement del(db_, "DELETE FROM kv WHERE key = ?1");
        if (!put.ok() || !del.ok()) throw fail("prepare");
        for (const std::string& key : dirty_) {
            auto it = values_.find(key);
            Statement& s = it == values_.end() ? del : put;
            sqlite3_reset(s.get());
            s.Bind(1, key);
            if (it != values_.end()) s.Bind(2, it->second);
            if (sqlite3_step(s.get()) != SQLITE_DONE) throw fail("write");
        }
    }
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) throw fail("commit");
    dirty_.clear();
}

KvStore& KvStore::Current() {
    if (!g_current) throw KvStoreError("no player store is open");
    return *g_current;
}

void KvStore::SetCurrent(KvStore* store) { g_current = store; }

bool KvStore::HasCurrent() { return g_current != nullptr; }

}  // namespace engine
