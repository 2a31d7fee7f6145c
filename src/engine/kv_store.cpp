#include "engine/kv_store.h"

#include <filesystem>
#include <fmt/format.h>
#include <sqlite3.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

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

// The player can do something about these: close another program, free space, fix permissions.
KvStoreError::Cause CauseOf(int code) {
    switch (code & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return KvStoreError::Cause::Busy;
        case SQLITE_FULL: return KvStoreError::Cause::Full;
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_CANTOPEN:
        case SQLITE_AUTH: return KvStoreError::Cause::ReadOnly;
        case SQLITE_IOERR: return KvStoreError::Cause::Io;
        default: return KvStoreError::Cause::Other;
    }
}

}  // namespace

KvStore::KvStore(const std::string& dataFolder) { Open(dataFolder); }

KvStore::~KvStore() {
    Close();
    if (g_current == this) g_current = nullptr;
}

void KvStore::Open(const std::string& dataFolder) { OpenFile(dataFolder, false, true); }

void KvStore::OpenThrowaway(const std::string& dataFolder) { OpenFile(dataFolder, false, false); }

// The values map is the store: nothing to write it to, so SQLite is not asked at all.
void KvStore::OpenInMemory() {
    Close();
    durable_ = false;
    inMemory_ = true;
    path_ = ":memory:";
}

void KvStore::OpenReadOnly(const std::string& dataFolder) { OpenFile(dataFolder, true, true); }

void KvStore::OpenFile(const std::string& dataFolder, bool readOnly, bool durable) {
    durable_ = durable;
    Close();
    std::error_code ec;
    std::filesystem::path file = std::filesystem::path(dataFolder) / "store.sqlite3";
    std::string path = file.string();
    auto fail = [&](const std::string& why, int code = SQLITE_ERROR) {
        // close_v2: a statement still in scope is finalized later, and then the file is closed.
        if (db_) sqlite3_close_v2(db_);
        db_ = nullptr;
        return KvStoreError(fmt::format("cannot open the player store {}: {}", path, why), CauseOf(code));
    };
    if (readOnly) {
        if (!std::filesystem::is_directory(dataFolder, ec)) throw fail("the data folder does not exist");
        if (!std::filesystem::exists(file, ec)) throw fail("there is no store in the data folder");
    } else {
        std::filesystem::create_directories(dataFolder, ec);
        if (ec) throw fail(fmt::format("the data folder cannot be created ({})", ec.message()), SQLITE_CANTOPEN);
    }

    // Never create over, or truncate, a file that is there: open it as it is, read-write.
    bool exists = std::filesystem::exists(file, ec);
    int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | (exists ? 0 : SQLITE_OPEN_CREATE);
    if (int rc = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr); rc != SQLITE_OK)
        throw fail(db_ ? sqlite3_errmsg(db_) : "out of memory", rc);
    sqlite3_extended_result_codes(db_, 1);
    if (!readOnly && sqlite3_db_readonly(db_, "main") == 1) throw fail("the file is read-only", SQLITE_READONLY);
    sqlite3_busy_timeout(db_, 2000);

    // Reading the schema is the first read of the file; it tells a database from anything else.
    bool hasTable = false;
    {
        Statement s(db_, "SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'kv'");
        int rc = s.ok() ? sqlite3_step(s.get()) : sqlite3_errcode(db_);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            if ((rc & 0xff) == SQLITE_NOTADB) throw fail("the file is not an SQLite database", rc);
            // Reading it now would show half a save; only a writer may undo it.
            if (rc == SQLITE_READONLY_ROLLBACK || rc == SQLITE_READONLY_RECOVERY || rc == SQLITE_READONLY_CANTINIT)
                throw fail("a game stopped in the middle of a save; start the game once to put the store right, then read it", rc);
            throw fail(sqlite3_errmsg(db_), rc);
        }
        hasTable = rc == SQLITE_ROW;
    }
    bool keyed = true;
    if (hasTable) {
        Statement s(db_, "SELECT name, pk FROM pragma_table_info('kv')");
        std::set<std::string> columns;
        int keyColumns = 0;
        bool keyIsKey = false;
        while (s.ok() && sqlite3_step(s.get()) == SQLITE_ROW) {
            std::string name = s.Column(0);
            columns.insert(name);
            if (sqlite3_column_int(s.get(), 1) > 0) {
                ++keyColumns;
                keyIsKey = name == "key";
            }
        }
        if (!columns.count("key") || !columns.count("value"))
            throw fail("its table kv has no key and value columns");
        keyed = keyColumns == 1 && keyIsKey;
    }
    if (!readOnly) {
        // Write-ahead: a flush appends its pages to the log and syncs that once, instead of syncing
        // a rollback journal, the database and the journal's removal; with synchronous FULL a flush
        // is durable when it returns. A file system without the shared memory the log needs keeps
        // the journal. A throwaway store syncs nothing.
        sqlite3_exec(db_, durable_ ? "PRAGMA journal_mode = WAL" : "PRAGMA journal_mode = MEMORY", nullptr, nullptr, nullptr);
        sqlite3_exec(db_, durable_ ? "PRAGMA synchronous = FULL" : "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
        if (!hasTable && sqlite3_exec(db_, "CREATE TABLE kv(key TEXT PRIMARY KEY, value TEXT NOT NULL)", nullptr, nullptr,
                                      nullptr) != SQLITE_OK)
            throw fail(sqlite3_errmsg(db_), sqlite3_errcode(db_));
        if (!keyed) {
            try {
                AddPrimaryKey();
            } catch (const KvStoreError& e) {
                throw fail(e.what(), SQLITE_ERROR);
            }
        }
    }

    std::map<std::string, std::string> values;
    if (hasTable) {
        // Oldest first, so that of a key written twice (a table without a key, read as it is)
        // the newest wins.
        Statement s(db_, keyed || !readOnly ? "SELECT key, value FROM kv" : "SELECT key, value FROM kv ORDER BY rowid");
        if (!s.ok()) throw fail(sqlite3_errmsg(db_), sqlite3_errcode(db_));
        int rc;
        while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) values[s.Column(0)] = s.Column(1);
        if (rc != SQLITE_DONE) throw fail(sqlite3_errmsg(db_), rc);
    }
    values_ = std::move(values);
    dirty_.clear();
    path_ = path;
    readOnly_ = readOnly;
}

// A kv table made without its primary key takes no replacing write; the rows move to a table
// that has one, in one transaction, the newest row of each key kept.
void KvStore::AddPrimaryKey() {
    const char* steps[] = {
        "BEGIN IMMEDIATE",
        "CREATE TABLE kv_keyed(key TEXT PRIMARY KEY, value TEXT NOT NULL)",
        "INSERT INTO kv_keyed(key, value) SELECT key, coalesce(value, '') FROM kv WHERE key IS NOT NULL AND rowid IN "
        "(SELECT max(rowid) FROM kv GROUP BY key)",
        "DROP TABLE kv",
        "ALTER TABLE kv_keyed RENAME TO kv",
        "COMMIT",
    };
    for (const char* step : steps) {
        if (sqlite3_exec(db_, step, nullptr, nullptr, nullptr) != SQLITE_OK) {
            std::string why = sqlite3_errmsg(db_);
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            throw KvStoreError(fmt::format("its table kv has no primary key and cannot be given one: {}", why));
        }
    }
}

void KvStore::Close() {
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    inMemory_ = false;
    readOnly_ = false;
    values_.clear();
    dirty_.clear();
}

void KvStore::RequireOpen() const {
    if (!isOpen()) throw KvStoreError("the player store is not open");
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
    if (readOnly_)
        throw KvStoreError(fmt::format("cannot write the player store {}: it is open for reading only", path_),
                           KvStoreError::Cause::ReadOnly);
    if (inMemory_) {
        dirty_.clear();
        return;
    }
    auto fail = [&](const char* step) {
        int code = sqlite3_extended_errcode(db_);
        std::string why = sqlite3_errmsg(db_);
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return KvStoreError(fmt::format("cannot write the player store {} ({}): {}", path_, step, why), CauseOf(code));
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
#ifdef __EMSCRIPTEN__
    // In a browser the file lives in memory: the page copies it to the browser's own storage.
    EM_ASM(if (Module.frontlineSyncStore) Module.frontlineSyncStore(););
#endif
}

KvStore& KvStore::Current() {
    if (!g_current) throw KvStoreError("no player store is open");
    return *g_current;
}

void KvStore::SetCurrent(KvStore* store) { g_current = store; }

bool KvStore::HasCurrent() { return g_current != nullptr; }

}  // namespace engine
