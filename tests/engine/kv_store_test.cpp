/*
 * Runs KvStore against real SQLite files and checks what each operation leaves in memory, on disk
 * and in the error text. The usual path is to change values through one store, flush, and then
 * open a second store or a raw sqlite3 connection on the same folder, because only a separate
 * connection shows what really reached the file. Failures are produced for real or injected:
 * foreign files, missing write permission, a lock held by another connection, a killed child
 * process and failing disk writes. After most of them the file is compared with its earlier
 * contents, or the pending changes are flushed again.
 */
#include "engine/kv_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "failing_vfs.h"

using engine::KvStore;
using engine::KvStoreError;

namespace {

// Gives each test an empty folder of its own and helpers that look at the store file from outside
// KvStore. File() must name the same file that KvStore creates inside the folder it is given,
// since tests plant and inspect that file directly.
class KvStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name together keep test processes running side by side out
        // of each other's folders.
        dir_ = std::filesystem::temp_directory_path() /
               ("fl-kv-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that died before TearDown may have left a folder behind under a reused process id.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::filesystem::path File() const { return dir_ / "store.sqlite3"; }
    // Reads the raw bytes in binary mode, so comparing two results shows whether a single byte of
    // the file changed.
    std::string Contents(const std::filesystem::path& p) const {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void WriteFile(const std::string& bytes) const { std::ofstream(File(), std::ios::binary) << bytes; }
    // Returns the message of the KvStoreError that opening raises, or "opened" when it succeeds,
    // so a test that searches for an error text fails with a readable value. Other exception types
    // are not caught and fail the test.
    std::string OpenError() const {
        try {
            KvStore s(dir_.string());
        } catch (const KvStoreError& e) {
            return e.what();
        }
        return "opened";
    }

    std::filesystem::path dir_;
};

}  // namespace

TEST_F(KvStoreTest, ReadsAndWritesInMemoryUntilFlushed) {
    KvStore store(dir_.string());
    EXPECT_EQ(store.GetString("missing"), "");
    EXPECT_FALSE(store.HasKey("missing"));
    store.SetString("a", "1");
    store.SetString("b", "2");
    EXPECT_EQ(store.GetString("a"), "1");
    // A second store on the same folder sees only the file, while the first one answers from its
    // pending changes.
    EXPECT_EQ(KvStore(dir_.string()).GetString("a"), "");  // not on disk yet
    store.Flush();
    // The file now holds a and b. Deleting b and adding c stays in memory, so the next reader
    // still lists a and b until the second flush turns that into a and c.
    store.DeleteKey("b");
    store.SetString("c", "3");
    EXPECT_FALSE(store.HasKey("b"));
    {
        KvStore disk(dir_.string());
        EXPECT_EQ(disk.Keys(), (std::vector<std::string>{"a", "b"}));
    }
    store.Flush();
    EXPECT_FALSE(store.HasUnflushedChanges());
    KvStore disk(dir_.string());
    EXPECT_EQ(disk.Keys(), (std::vector<std::string>{"a", "c"}));
}

// Durable stores keep a write-ahead log (one sync per flush); a throwaway store keeps none and
// syncs nothing. Both read back what they flushed, and the log's file is a plain database to
// any other reader.
TEST_F(KvStoreTest, DurableStoresLogAheadAndThrowawayStoresDoNot) {
    // Asks through a connection of its own, so the answer comes from the database file and not
    // from the settings of the store's connection.
    auto journalMode = [&] {
        sqlite3* db;
        EXPECT_EQ(sqlite3_open(File().c_str(), &db), SQLITE_OK);
        std::string mode;
        sqlite3_exec(db, "PRAGMA journal_mode", [](void* out, int, char** values, char**) {
            *static_cast<std::string*>(out) = values[0] ? values[0] : "";
            // A nonzero result would make sqlite3_exec stop with an abort error.
            return 0;
        }, &mode, nullptr);
        sqlite3_close(db);
        return mode;
    };
    {
        KvStore store(dir_.string());
        store.SetString("a", "1");
        store.Flush();
        // Write-ahead logging is recorded in the database file itself, which is why an unrelated
        // connection can report it.
        EXPECT_EQ(journalMode(), "wal");
        EXPECT_EQ(KvStore(dir_.string()).GetString("a"), "1");  // seen by another connection at once
    }
    EXPECT_EQ(KvStore(dir_.string()).GetString("a"), "1");
    // The mode would outlive the store in the old file, so the throwaway half has to begin without
    // one.
    std::filesystem::remove_all(dir_);
    KvStore throwaway;
    throwaway.OpenThrowaway(dir_.string());
    throwaway.SetString("b", "2");
    throwaway.Flush();
    // Only the write-ahead mode persists in the file. Any other mode belongs to one connection, so
    // this second connection can tell no more than that it is not "wal".
    EXPECT_NE(journalMode(), "wal");
    throwaway.Close();
    throwaway.OpenThrowaway(dir_.string());
    EXPECT_EQ(throwaway.GetString("b"), "2");
    // The same object opened for keeps is durable again.
    throwaway.Close();
    throwaway.Open(dir_.string());
    throwaway.SetString("c", "3");
    throwaway.Flush();
    EXPECT_EQ(journalMode(), "wal");
}

// A headless run's store: usable as any other, nothing on disk, and forgotten when closed.
TEST_F(KvStoreTest, AStoreInMemoryKeepsItsValuesUntilClosedAndWritesNoFile) {
    KvStore store;
    store.OpenInMemory();
    store.SetString("a", "1");
    store.Flush();
    store.SetString("b", "2");
    EXPECT_EQ(store.GetString("a"), "1");
    EXPECT_EQ(store.GetString("b"), "2");
    // At this point a is flushed and b is still pending. The next flush has to apply a removal and
    // an insertion together, leaving b alone.
    store.DeleteKey("a");
    EXPECT_TRUE(store.HasUnflushedChanges());
    store.Flush();
    EXPECT_FALSE(store.HasUnflushedChanges());
    EXPECT_EQ(store.Keys(), std::vector<std::string>{"b"});
    EXPECT_FALSE(std::filesystem::exists(dir_ / "store.sqlite3"));
    store.Close();
    EXPECT_FALSE(store.isOpen());
    // A closed store throws on reading instead of returning the empty string it gives for a
    // missing key.
    EXPECT_THROW(store.GetString("b"), KvStoreError);
    store.OpenInMemory();
    EXPECT_FALSE(store.HasKey("b"));
}

TEST_F(KvStoreTest, KeysAndValuesTravelAsTheyAre) {
    // The explicit length 10 counts the NUL (3 + 1 + 6). Without it the string would end after
    // "nul" and the case would test nothing special.
    const std::string tricky[] = {"x'); DROP TABLE kv; --", std::string("nul\0inside", 10), "한국어 キー", "\"quoted\"", ""};
    {
        KvStore store(dir_.string());
        // The prefix and suffix make the empty string usable too: it becomes key "k" with value
        // "v".
        for (const std::string& s : tricky) store.SetString("k" + s, s + "v");
        store.Flush();
    }
    // The writing store is closed by now, so these values come from the file.
    KvStore store(dir_.string());
    for (const std::string& s : tricky) EXPECT_EQ(store.GetString("k" + s), s + "v");
    EXPECT_EQ(store.Keys().size(), std::size(tricky));
}

TEST_F(KvStoreTest, UnopenableFilesAreOneErrorAndStayUntouched) {
    struct Case {
        const char* name;
        std::string contents;
        const char* error;
    };
    std::string textFile = "player notes, not a database\n";
    // The first 16 bytes are the genuine SQLite signature, and 84 filler bytes complete the
    // 100-byte header. The file therefore passes a check of the signature alone and fails on the
    // fields after it.
    std::string header = std::string("SQLite format 3\0", 16) + std::string(84, '\x7f');
    const Case cases[] = {
        {"text file", textFile, "the file is not an SQLite database"},
        {"damaged header", header, "not an SQLite database"},
    };
    for (const Case& c : cases) {
        WriteFile(c.contents);
        std::string error = OpenError();
        EXPECT_NE(error.find("cannot open the player store " + File().string()), std::string::npos) << c.name << ": " << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(Contents(File()), c.contents) << c.name;
        // Exactly one directory entry means that the failed open left no journal or log file
        // beside the original.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1) << c.name;
    }

    // A database whose kv table has another shape is not ours to change.
    std::filesystem::remove(File());
    sqlite3* db;
    ASSERT_EQ(sqlite3_open(File().c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "CREATE TABLE kv(name TEXT, data BLOB)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    // Taken after the raw connection is closed, so the comparison below covers only what KvStore
    // does.
    std::string before = Contents(File());
    EXPECT_NE(OpenError().find("its table kv has no key and value columns"), std::string::npos);
    EXPECT_EQ(Contents(File()), before);

    std::filesystem::remove(File());
    // A directory under the store's name cannot be opened as a file, whatever the permissions are.
    std::filesystem::create_directory(File());
    EXPECT_NE(OpenError().find("cannot open the player store"), std::string::npos);
}

TEST_F(KvStoreTest, AFileWeMayNotWriteIsAnErrorAndStaysUntouched) {
    {
        KvStore store(dir_.string());
        store.SetString("a", "1");
        store.Flush();
    }
    // Readable by everyone, writable by nobody: opened as a user other than root when we are root.
    std::filesystem::permissions(File(), std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                             std::filesystem::perms::others_read);
    // The folder is open to everybody, so the file's own mode is the only obstacle, also for the
    // other user below.
    std::filesystem::permissions(dir_, std::filesystem::perms::all);
    std::string before = Contents(File());
    std::string error;
    // Root is not held back by permission bits, so only an ordinary user can run the check
    // directly.
    if (::geteuid() != 0) {
        error = OpenError();
    } else {
        // The child has its own copy of memory, so its error text has to come back through a pipe.
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child leaves through _exit in every branch. Returning would let it carry on with the
        // test run and execute TearDown on the folder the parent still needs.
        if (child == 0) {
            ::close(fds[0]);
            // The group is changed first, because after giving up the root user the process may no
            // longer change it.
            std::string e = (::setgid(65534) == 0 && ::setuid(65534) == 0) ? OpenError() : "cannot drop root";
            if (::write(fds[1], e.data(), e.size()) < 0) ::_exit(2);
            ::_exit(0);
        }
        ::close(fds[1]);
        // Reading ends when no write end of the pipe is open any more, which is why the parent
        // closes its own copy before the loop.
        char buf[512];
        ssize_t n;
        while ((n = ::read(fds[0], buf, sizeof buf)) > 0) error.append(buf, static_cast<size_t>(n));
        ::close(fds[0]);
        ::waitpid(child, nullptr, 0);
    }
    EXPECT_NE(error.find("cannot open the player store"), std::string::npos) << error;
    EXPECT_NE(error.find("the file is read-only"), std::string::npos) << error;
    EXPECT_EQ(Contents(File()), before);
}

TEST_F(KvStoreTest, AFailedFlushKeepsTheChangesPending) {
    KvStore store(dir_.string());
    store.SetString("a", "1");
    sqlite3* other;
    ASSERT_EQ(sqlite3_open(File().c_str(), &other), SQLITE_OK);
    // The second connection takes the write lock and holds it until its COMMIT, so the flush
    // cannot get in.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    try {
        store.Flush();
        ADD_FAILURE() << "flushed into a locked store";
    } catch (const KvStoreError& e) {
        EXPECT_EQ(e.cause(), KvStoreError::Cause::Busy) << e.what();
    }
    // The failed flush must not drop the change: the second Flush below has nothing else to write
    // it from.
    EXPECT_TRUE(store.HasUnflushedChanges());
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    store.Flush();
    EXPECT_EQ(KvStore(dir_.string()).GetString("a"), "1");
}

TEST_F(KvStoreTest, AKilledFlushLeavesEveryEntryFromOneFlush) {
    // A child flushes generation after generation of twenty entries until it is killed at a
    // random moment; every entry on disk must then come from the same flush.
    std::mt19937 random(1234);
    for (int round = 0; round < 12; ++round) {
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child never leaves this loop by itself; only SIGKILL ends it, so it never returns
        // into the test framework.
        if (child == 0) {
            KvStore store(dir_.string());
            for (int gen = 0;; ++gen) {
                // The generation number marks which flush a value belongs to. The 500 filler
                // characters make each flush carry over 10000 bytes, which widens the window for
                // an interruption.
                for (int k = 0; k < 20; ++k) store.SetString("key" + std::to_string(k), std::to_string(gen) + std::string(500, 'x'));
                store.Flush();
            }
        }
        ::usleep(2000 + random() % 40000);
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        KvStore store(dir_.string());
        std::vector<std::string> keys = store.Keys();
        // No keys at all is valid too: the kill may come before the first flush is complete.
        ASSERT_TRUE(keys.empty() || keys.size() == 20) << keys.size();
        // All twenty values of a generation are equal, so comparing with key0 exposes entries from
        // two different flushes.
        for (const std::string& k : keys) EXPECT_EQ(store.GetString(k), store.GetString("key0")) << "round " << round << " " << k;
    }
}

TEST(KvStoreCurrent, IsAnErrorUntilOneIsSet) {
    // The current store is shared by the whole process, so an earlier test may have left one set.
    KvStore::SetCurrent(nullptr);
    EXPECT_THROW(KvStore::Current(), KvStoreError);
    KvStore store;
    KvStore::SetCurrent(&store);
    EXPECT_EQ(&KvStore::Current(), &store);
    // The store is a local variable, and the pointer to it must not outlive this test.
    KvStore::SetCurrent(nullptr);
}

TEST_F(KvStoreTest, AFullDiskFailsTheFlushAndLeavesTheFileAsItWas) {
    // SQLite chooses a connection's file layer when it opens the database, so this has to precede
    // opening the store.
    failing_vfs::Install();
    {
        KvStore store(dir_.string());
        store.SetString("a", "1");
        store.Flush();
        store.SetString("a", std::string(100000, '2'));
        store.SetString("b", "3");
        // Armed only after the first flush, so there is a good state on disk to compare with.
        failing_vfs::Arm(SQLITE_FULL);
        try {
            store.Flush();
            ADD_FAILURE() << "the flush went through a full disk";
        } catch (const KvStoreError& e) {
            EXPECT_EQ(e.cause(), KvStoreError::Cause::Full) << e.what();
            EXPECT_NE(std::string(e.what()).find("full"), std::string::npos) << e.what();
        }
        // Shows that the error came from the injected write failures and not from some other
        // cause.
        EXPECT_GT(failing_vfs::g_failedWrites.load(), 0);
        EXPECT_TRUE(store.HasUnflushedChanges());
        EXPECT_EQ(store.GetString("b"), "3");
        failing_vfs::Disarm();
        EXPECT_EQ(KvStore(dir_.string()).GetString("a"), "1");  // untouched on disk
        EXPECT_FALSE(KvStore(dir_.string()).HasKey("b"));
        store.Flush();  // the space is back: the same changes go through
    }
    // Comes after the block, once the store and its connection are gone.
    failing_vfs::Uninstall();
    KvStore disk(dir_.string());
    EXPECT_EQ(disk.GetString("a"), std::string(100000, '2'));
    EXPECT_EQ(disk.GetString("b"), "3");
}

TEST_F(KvStoreTest, AKvTableWithoutPrimaryKeyIsRebuiltWithOneKeepingTheNewestValues) {
    sqlite3* db;
    ASSERT_EQ(sqlite3_open(File().c_str(), &db), SQLITE_OK);
    // The rows cover each conflict of a rebuild: a occurs twice and the later "new" wins, the row
    // with a NULL key is dropped, and c keeps its key while its NULL value reads as an empty
    // string.
    sqlite3_exec(db,
                 "CREATE TABLE kv(key TEXT, value TEXT);"
                 "INSERT INTO kv VALUES('a', 'old'), ('b', '2'), ('a', 'new'), (NULL, 'lost'), ('c', NULL);",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    {
        KvStore store(dir_.string());
        EXPECT_EQ(store.Keys(), (std::vector<std::string>{"a", "b", "c"}));
        EXPECT_EQ(store.GetString("a"), "new");
        EXPECT_EQ(store.GetString("b"), "2");
        EXPECT_EQ(store.GetString("c"), "");
        store.SetString("a", "newer");  // replacing an entry needs the key
        store.Flush();
    }
    ASSERT_EQ(sqlite3_open(File().c_str(), &db), SQLITE_OK);
    sqlite3_stmt* s;
    // The pk column gives a column's position within the primary key, starting at 1, and is 0 for
    // columns outside it. A count of 1 therefore proves that key leads the primary key.
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM pragma_table_info('kv') WHERE name = 'key' AND pk = 1", -1, &s, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(s, 0), 1);
    // sqlite3_close refuses to close a connection that still has an unfinished statement.
    sqlite3_finalize(s);
    sqlite3_close(db);
    EXPECT_EQ(KvStore(dir_.string()).GetString("a"), "newer");
}

TEST_F(KvStoreTest, ReadingOnlyCreatesAndChangesNothing) {
    std::filesystem::path missing = dir_ / "nowhere";
    // The same object goes through two failed opens and a successful one, so a failure must leave
    // it able to open again.
    KvStore reader;
    try {
        reader.OpenReadOnly(missing.string());
        ADD_FAILURE() << "opened a missing folder";
    } catch (const KvStoreError& e) {
        EXPECT_NE(std::string(e.what()).find("the data folder does not exist"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(std::filesystem::exists(missing));
    try {
        reader.OpenReadOnly(dir_.string());
        ADD_FAILURE() << "opened a folder without a store";
    } catch (const KvStoreError& e) {
        EXPECT_NE(std::string(e.what()).find("there is no store in the data folder"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(std::filesystem::exists(File()));

    {
        KvStore writer(dir_.string());
        writer.SetString("a", "1");
        writer.Flush();
        // A game holding the store open does not keep a reader out.
        reader.OpenReadOnly(dir_.string());
        EXPECT_TRUE(reader.readOnly());
        EXPECT_EQ(reader.GetString("a"), "1");
    }
    // The writer is closed by now, so any later difference would be the reader's doing.
    std::string before = Contents(File());
    // The change itself is accepted in memory; it is the flush that refuses.
    reader.SetString("a", "2");
    EXPECT_THROW(reader.Flush(), KvStoreError);
    // Closing before the comparison includes whatever closing might write.
    reader.Close();
    EXPECT_EQ(Contents(File()), before);
}
