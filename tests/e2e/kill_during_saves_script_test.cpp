// The real game killed (SIGKILL) at a random moment while it saves deck after deck: the store
// always opens, every record in it is complete, and the deck on disk is one the game had saved
// before the kill. FL_KILL9_RUNS=200 runs the long version; the default is a few runs.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "engine/kv_store.h"
#include "player/user_battle_data_base.h"
#include "player/user_info_data_base.h"
#include "script_harness.h"

extern char** environ;

using nlohmann::json;

namespace {

const char* kSaveDeck = "mainUI/PlacePannel/PlacementPanel/Deck/SaveDeckButton";

// Ten placements saved one by one, then the field cleared and saved, over and over; now and then
// the game goes to the background and back, which saves everything.
json SavingScript(int rounds) {
    json steps = json::array({{{"click", "mainUI/PlacePannel/PlacementPanel/Roster/Entry0"}}});
    int saves = 0;
    for (int r = 0; r < rounds; ++r) {
        for (int i = 0; i < 10; ++i) {
            steps.push_back({{"tapWorld", World(15.25f + 0.5f * static_cast<float>(i % 5), 18.75f + 0.5f * static_cast<float>(i / 5))}});
            steps.push_back({{"click", kSaveDeck}});
            steps.push_back({{"dump", "saved " + std::to_string(saves++)}});
            if (i % 4 == 3) {
                steps.push_back({{"background", true}});
                steps.push_back({{"background", false}});
            }
        }
        steps.push_back({{"click", "mainUI/ClearAllButton"}});
        steps.push_back({{"click", kSaveDeck}});
        steps.push_back({{"dump", "saved " + std::to_string(saves++)}});
    }
    steps.push_back({{"quit", true}});
    return steps;
}

// A deck as world positions, the way the dumps show the field.
using Deck = std::vector<std::pair<float, float>>;

Deck FromDump(const json& d) {
    Deck deck;
    for (const json& a : d["allies"]) deck.emplace_back(a["x"].get<float>(), a["y"].get<float>());
    return deck;
}

struct Started {
    pid_t pid = -1;
    std::chrono::steady_clock::time_point at;
};

Started Spawn(const std::filesystem::path& dir, const std::filesystem::path& script, const std::filesystem::path& out) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, (dir / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::string binary = FL_BINARY, data = dir.string(), file = script.string();
    char* argv[] = {binary.data(), const_cast<char*>("script"), file.data(), const_cast<char*>("--data-dir"), data.data(),
                    const_cast<char*>("--seed"), const_cast<char*>("7"), nullptr};
    Started s;
    s.at = std::chrono::steady_clock::now();
    if (posix_spawn(&s.pid, binary.c_str(), &actions, nullptr, argv, environ) != 0) s.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return s;
}

std::vector<json> Dumps(const std::filesystem::path& out) {
    std::vector<json> dumps;
    std::ifstream in(out);
    for (std::string line; std::getline(in, line);) {
        json d = json::parse(line, nullptr, false);
        if (!d.is_discarded() && d.is_object()) dumps.push_back(d);  // a line cut by the kill is not one
    }
    return dumps;
}

std::string IntegrityCheck(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return result;
}

}  // namespace

TEST_F(ScriptTest, AKillDuringSavesLeavesEveryRecordAnEarlierCompleteVersion) {
    const char* env = std::getenv("FL_KILL9_RUNS");
    const int runs = env ? std::atoi(env) : 3;
    Seed(3);
    std::filesystem::path seeded = dataDir / "seeded";
    std::filesystem::create_directories(seeded);
    std::filesystem::copy_file(dataDir / "store.sqlite3", seeded / "store.sqlite3");
    std::filesystem::path script = dataDir / "saves.json";
    std::ofstream(script) << SavingScript(3).dump();

    // The whole run once: every deck the game saves, in order, and how long it takes.
    std::filesystem::path reference = dataDir / "reference";
    std::filesystem::copy(seeded, reference);
    Started whole = Spawn(reference, script, dataDir / "reference.out");
    ASSERT_GT(whole.pid, 0);
    int status = 0;
    waitpid(whole.pid, &status, 0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - whole.at).count();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::vector<Deck> versions = {Deck{}};  // the seeded record: an empty deck
    for (const json& d : Dumps(dataDir / "reference.out")) versions.push_back(FromDump(d));
    ASSERT_EQ(versions.size(), 34u);

    std::mt19937 random(20240611u);
    int killedWhileSaving = 0;
    for (int run = 0; run < runs; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        std::filesystem::path dir = dataDir / ("run" + std::to_string(run));
        std::filesystem::copy(seeded, dir);
        Started s = Spawn(dir, script, dir / "out.txt");
        ASSERT_GT(s.pid, 0);
        // Somewhere from start-up to the last saves.
        auto wait = std::chrono::microseconds(static_cast<int64_t>(std::uniform_real_distribution<double>(0.05, 0.95)(random) * seconds * 1e6));
        std::this_thread::sleep_until(s.at + wait);
        kill(s.pid, SIGKILL);
        waitpid(s.pid, &status, 0);
        const bool killed = WIFSIGNALED(status);
        size_t printed = Dumps(dir / "out.txt").size();
        killedWhileSaving += killed && printed > 0 && printed < versions.size() - 1;

        // Reading only either reads a finished store or says why it cannot yet.
        try {
            engine::KvStore reader;
            reader.OpenReadOnly(dir.string());
        } catch (const engine::KvStoreError& e) {
            EXPECT_NE(std::string(e.what()).find("start the game once to put the store right"), std::string::npos) << e.what();
        }
        // Opening as the game does finishes or undoes the save the kill cut short.
        engine::KvStore store;
        ASSERT_NO_THROW(store.Open(dir.string()));
        ASSERT_EQ(IntegrityCheck(dir / "store.sqlite3"), "ok");
        UserBattleDataBase battle;
        ASSERT_NO_THROW(battle = UserBattleDataBase::FromStored(store.GetString("UserBattleDataBase")));
        ASSERT_NO_THROW(UserInfoDataBase::FromStored(store.GetString("UserInfoDataBase")));
        EXPECT_EQ(store.Keys().size(), 2u) << "nothing was found unreadable";
        Deck onDisk;
        for (const auto& u : battle.placeList[0]) onDisk.emplace_back(u.position.x + 15, u.position.y + 18.5f);
        // The last save the run printed, or the one it was making when the kill came.
        size_t latest = std::min(printed + 1, versions.size() - 1);
        bool earlier = false;
        for (size_t v = 0; v <= latest; ++v) earlier |= versions[v] == onDisk;
        EXPECT_TRUE(earlier) << onDisk.size() << " units on disk; " << printed << " saves printed";
        std::filesystem::remove_all(dir);
    }
    std::printf("kill -9 during saves: %d runs (a whole run takes %.2f s), %d killed between the first and the last save; "
                "every store opened and held an earlier complete version\n",
                runs, seconds, killedWhileSaving);
}
