#pragma once
// The player's persistent key-value store of strings: one SQLite file, store.sqlite3 in the
// data folder, table kv(key TEXT PRIMARY KEY, value TEXT NOT NULL). Reads and writes go to
// memory; Flush() writes every changed entry in one transaction, so a crash or power cut at
// any moment leaves each entry as it was before or after that flush. The file is kept in
// write-ahead-log mode with full syncing: one sync per flush, durable when Flush returns.
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

struct sqlite3;

namespace engine {

class KvStoreError : public std::runtime_error {
public:
    // What stopped a write, as far as the player can act on it.
    enum class Cause { Other, Busy, Full, ReadOnly, Io };

    explicit KvStoreError(const std::string& what, Cause cause = Cause::Other) : std::runtime_error(what), cause_(cause) {}
    Cause cause() const { return cause_; }

private:
    Cause cause_;
};

class KvStore {
public:
    KvStore() = default;
    // Opens the store in `dataFolder` (see Open).
    explicit KvStore(const std::string& dataFolder);
    ~KvStore();
    KvStore(const KvStore&) = delete;
    KvStore& operator=(const KvStore&) = delete;

    // Opens, or creates, dataFolder/store.sqlite3 and reads every entry into memory. A file
    // that cannot be opened for writing or is not an SQLite database throws KvStoreError and
    // is left exactly as it was. A kv table without a primary key (so that no write could
    // replace an entry) is rebuilt with one, keeping the newest value of each key.
    void Open(const std::string& dataFolder);
    // The same for a store deleted after the run (a tool's temporary folder): nothing is synced to
    // disk, so a crash may lose it.
    void OpenThrowaway(const std::string& dataFolder);
    // An empty store in memory alone, gone when it is closed (one headless run's records).
    void OpenInMemory();
    // Reads an existing store without creating or changing anything: a missing folder or file
    // throws KvStoreError, and every write to the file is refused.
    void OpenReadOnly(const std::string& dataFolder);
    // Closes without flushing: unflushed changes are dropped.
    void Close();
    bool isOpen() const { return db_ != nullptr || inMemory_; }
    bool readOnly() const { return readOnly_; }
    const std::string& path() const { return path_; }

    // An absent key reads as empty text.
    std::string GetString(const std::string& key) const;
    void SetString(const std::string& key, const std::string& value);
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    // Every key in memory, in byte order.
    std::vector<std::string> Keys() const;

    // Throws KvStoreError and keeps the changes pending when the transaction fails; a store
    // opened read-only refuses to flush changes.
    void Flush();
    bool HasUnflushedChanges() const { return !dirty_.empty(); }

    // The store the game's records use; set once at start-up (tests set their own).
    static KvStore& Current();
    static void SetCurrent(KvStore* store);
    static bool HasCurrent();

private:
    void RequireOpen() const;
    void OpenFile(const std::string& dataFolder, bool readOnly, bool durable);
    void AddPrimaryKey();

    sqlite3* db_ = nullptr;
    bool durable_ = true;
    bool readOnly_ = false;
    std::string path_;
    bool inMemory_ = false;
    std::map<std::string, std::string> values_;
    std::set<std::string> dirty_;
};

}  // namespace engine
