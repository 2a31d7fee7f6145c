// The real binary and its data folder: one game at a time, read-only commands that change
// nothing, and a start-up that stopped reported as the failure it is.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/data_folder_lock.h"
#include "engine/kv_store.h"
#include "player/user_battle_data_base.h"
#include "script_harness.h"

using nlohmann::json;

namespace {

// No display, so a game that got past its lock would fail differently.
Command Frontline(const std::string& args, const std::filesystem::path& errFile) {
    // The env prefix takes the variables away from the child alone, so the test process keeps its
    // own display settings.
    return RunFrontline(args, errFile, "env -u DISPLAY -u WAYLAND_DISPLAY");
}

bool Contains(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

}  // namespace

// The lock is held by the test process itself, so the plain game, the script and the screenshot
// started inside the block all arrive second. The record is read before the lock is taken and
// again after it is released, which shows that none of the refused commands changed it.
TEST_F(ScriptTest, ASecondGameOnTheSameDataFolderIsRefusedAndTheFirstKeepsItsRecords) {
    Seed(5);
    // The temporary store is destroyed at the end of the statement, so the test holds no store
    // open while the binary runs.
    const std::string stored = engine::KvStore(dataDir.string()).GetString("UserBattleDataBase");
    const std::string d = " --data-dir " + dataDir.string();
    std::filesystem::path err = dataDir / "err.txt";
    {
        // The lock lasts until the closing brace. A command that has to be refused must run inside
        // this block.
        engine::DataFolderLock running(dataDir.string());  // the first game
        Command game = Frontline(d, err);
        EXPECT_EQ(game.code, 1) << game.err;
        EXPECT_TRUE(Contains(game.err, "the game is already running with the data folder " + dataDir.string())) << game.err;

        // The step is one that saves: if the script got past the lock, this click could change the
        // record compared after the block.
        ScriptRun script = Run(json::array({{{"click", "mainUI/PlacePannel/PlacementPanel/Deck/SaveDeckButton"}}}));
        EXPECT_EQ(script.code, 1);
        EXPECT_TRUE(Contains(script.err, "frontline script: the game is already running")) << script.err;

        Command shot = Frontline("screenshot --out " + (dataDir / "shot.png").string() + d, err);
        EXPECT_EQ(shot.code, 1);
        EXPECT_TRUE(Contains(shot.err, "frontline screenshot: the game is already running")) << shot.err;
        // The exit code alone would not show that the refusal came before the picture was written.
        EXPECT_FALSE(std::filesystem::exists(dataDir / "shot.png"));

        // Reading needs no lock.
        Command dump = Frontline("records dump" + d, err);
        EXPECT_EQ(dump.code, 0) << dump.err;
        // The 5 is the stage given to Seed, so the dump read the real record while the lock was
        // held.
        EXPECT_TRUE(Contains(dump.out, "\"highestStage\":5")) << dump.out;
    }
    // This comparison comes before the last run, which gets the lock and may write to the store.
    EXPECT_EQ(engine::KvStore(dataDir.string()).GetString("UserBattleDataBase"), stored);
    // Once the first game is gone the folder is free again.
    EXPECT_EQ(Run(json::array({{{"dump", "free"}}})).code, 0);
}

// The folder goes through three states: absent, present without a store, and seeded. The first two
// must fail with their own message and leave nothing behind.
TEST_F(ScriptTest, RecordsDumpReadsOnlyAndSaysWhenThereIsNothingToRead) {
    // Standard error goes beside the data folder, because a file inside it would mean the command
    // no longer runs on an empty folder.
    std::filesystem::path err = dataDir / ".." / (dataDir.filename().string() + "-err.txt");
    std::filesystem::path missing = dataDir / "nowhere";
    Command none = Frontline("records dump --data-dir " + missing.string(), err);
    EXPECT_EQ(none.code, 1);
    EXPECT_EQ(none.out, "");
    EXPECT_TRUE(Contains(none.err, "the data folder does not exist")) << none.err;
    // If the dump created the folder, a second call would report a missing store instead of a
    // missing folder.
    EXPECT_FALSE(std::filesystem::exists(missing));

    Command empty = Frontline("records dump --data-dir " + dataDir.string(), err);
    EXPECT_EQ(empty.code, 1);
    EXPECT_TRUE(Contains(empty.err, "there is no store in the data folder")) << empty.err;
    EXPECT_FALSE(std::filesystem::exists(dataDir / "store.sqlite3"));
    // This file lies outside dataDir, so the test removes it itself.
    std::filesystem::remove(err);

    // The copies kept of a record that could not be read are listed as they were stored.
    Seed(2);
    {
        // The inner block destroys the store after its flush, so the dump starts with the copies
        // written and no other store open.
        engine::KvStore store(dataDir.string());
        store.SetString("UserBattleDataBase.unreadable.20240101T000000Z", "bm90IGEgcmVjb3Jk");
        store.SetString("UserBattleDataBase.adjusted.20240102T000000Z", UserBattleDataBase().ToStored());
        store.Flush();
    }
    Command dump = Frontline("records dump --data-dir " + dataDir.string(), dataDir / "err.txt");
    EXPECT_EQ(dump.code, 0) << dump.err;
    json j = json::parse(dump.out);
    EXPECT_EQ(j["UserBattleDataBase"]["highestStage"], 2);
    EXPECT_EQ(j["UserBattleDataBase.unreadable.20240101T000000Z"], "bm90IGEgcmVjb3Jk");
    // The live record is expanded into an object, as the highestStage lookup shows, but a kept
    // copy stays the stored string, even when its text is a valid record.
    EXPECT_EQ(j["UserBattleDataBase.adjusted.20240102T000000Z"], UserBattleDataBase().ToStored());
}

TEST_F(ScriptTest, BrokenContentStopsScriptAndScreenshotWithTheErrorAndTouchesNoRecord) {
    Seed(4);
    const std::string battle = engine::KvStore(dataDir.string()).GetString("UserBattleDataBase");
    const std::string info = engine::KvStore(dataDir.string()).GetString("UserInfoDataBase");
    std::filesystem::path content = dataDir / "content";
    // The whole content folder is copied and one file in it replaced, so the source tree stays as
    // it is and units.json is the one difference that can stop start-up.
    std::filesystem::copy(std::filesystem::path(FL_SOURCE_DIR) / "content", content, std::filesystem::copy_options::recursive);
    // The file is a single line, which is why the expected place begins with ":1:". The temporary
    // stream closes at the end of the statement, so the text is complete before the binary reads
    // it.
    std::ofstream(content / "units.json") << "[{\"idx\": 1, \"name\": \"검사\", \"moveSpeed\": 2147483647}]";

    ScriptRun run = Run(json::array({
                            {{"click", "mainUI/PlacePannel/PlacementPanel/Deck/SaveDeckButton"}},
                            {{"dump", "after"}},
                            {{"quit", true}},
                        }),
                        "--content " + content.string());
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(Contains(run.err, "frontline script: start-up stopped: " + (content / "units.json").string() + ":1:"))
        << run.err;
    EXPECT_TRUE(Contains(run.err, "moveSpeed 2147483647 is outside 0 to 50")) << run.err;
    EXPECT_TRUE(run.dumps.empty()) << "no step ran on the error screen";

    std::filesystem::path png = dataDir / "broken.png";
    Command shot = Frontline("screenshot --out " + png.string() + " --content " + content.string() + " --data-dir " +
                                 dataDir.string(),
                             dataDir / "err.txt");
    EXPECT_EQ(shot.code, 1);
    EXPECT_TRUE(Contains(shot.err, "frontline screenshot: start-up stopped:")) << shot.err;
    // Unlike the refusal by the lock, a stopped start-up still writes the picture. A caller must
    // go by the exit code, not by whether the file exists.
    EXPECT_TRUE(std::filesystem::exists(png)) << "the picture shows the error screen";

    engine::KvStore store(dataDir.string());
    EXPECT_EQ(store.GetString("UserBattleDataBase"), battle);
    EXPECT_EQ(store.GetString("UserInfoDataBase"), info);
    // Two keys means the battle and info records alone: no unreadable or adjusted copy was added
    // beside them.
    EXPECT_EQ(store.Keys().size(), 2u);
}

TEST_F(ScriptTest, AScreenshotIntoAMissingFolderIsAnError) {
    std::filesystem::path out = dataDir / "missing" / "shot.png";
    Command shot = Frontline("screenshot --out " + out.string() + " --data-dir " + dataDir.string(), dataDir / "err.txt");
    EXPECT_EQ(shot.code, 1);
    EXPECT_TRUE(Contains(shot.err, "the folder " + (dataDir / "missing").string() + " for --out does not exist")) << shot.err;
    // The missing parent folder must not be created on the way to the error.
    EXPECT_FALSE(std::filesystem::exists(dataDir / "missing"));
}
