// Nothing the player earned is lost: save points reach the disk, a save that fails keeps every
// change, tells the player once and is tried again, and a game whose start-up stopped writes
// nothing at all.
#include <sqlite3.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "../battle/controller_fixture.h"
#include "../engine/failing_vfs.h"
#include "app/script_runner.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "placement/deck_controls.h"
#include "player/user_info_data_base.h"
#include "ui/setting_view.h"

namespace {

// Full paths of the save points the tests press. A music button saves the settings record, and the
// deck button saves the placement.
const char* kSaveDeck = "mainUI/PlacePannel/PlacementPanel/Deck/SaveDeckButton";
const char* kMusicOff = "mainUI/SettingView/RootView/Panel/BgmRow/OffButton";
const char* kMusicOn = "mainUI/SettingView/RootView/Panel/BgmRow/OnButton";
// The part the failure notices share. The reason, such as a full disk, is checked separately in
// the same popup text.
const char* kNotSaved = "진행 상황을 저장하지 못했습니다.";

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Counts lines, not occurrences: a line that holds the part twice still adds one.
int LinesWith(const std::vector<std::string>& lines, const std::string& part) {
    int n = 0;
    for (const std::string& l : lines) n += Contains(l, part);
    return n;
}

// Shared steps for the save tests. Click and PlaceOne change the game as a player would,
// ShownPopup reads what the player is told, and OnDisk and DeckOnDisk read the folder through a
// store of their own. Keeping these apart lets a test show that a change is in memory while the
// disk still has the old state.
class SavingTest : public MainSceneTest {
protected:
    void Click(const std::string& path) {
        // The music buttons are active only while the settings view is open, and the check below
        // refuses a button that is not active in the hierarchy.
        if ((path == kMusicOff || path == kMusicOn) && !SettingView::Inst()->IsActive()) SettingView::Inst()->Open();
        engine::GameObject* obj = Find(path);
        // A failed ASSERT returns from Click only, and the test that called it runs on.
        ASSERT_NE(obj, nullptr) << path;
        ASSERT_TRUE(obj->activeInHierarchy()) << path;
        obj->GetComponent<engine::Button>()->Click();
    }
    // What a fresh store on the folder reads: flushed entries only.
    std::string OnDisk(const char* key) const { return engine::KvStore((dir_ / "data").string()).GetString(key); }
    // Gives an empty string when no popup is open or it has no centre text, so a search for a
    // notice then fails instead of reading a stale text.
    std::string ShownPopup() { return Popup().IsActive() && Popup().centerText ? Popup().centerText->text : ""; }
    void PlaceOne() { Panel().CreateUnit(1, {16.25f, 19.75f}, true); }
    // Zero means that there is no entry yet or that the first deck is empty. A missing entry is
    // handled here and not passed to the parser.
    size_t DeckOnDisk() {
        std::string stored = OnDisk("UserBattleDataBase");
        return stored.empty() ? 0 : UserBattleDataBase::FromStored(stored).placeList[0].size();
    }
};

TEST_F(SavingTest, ALockedStoreDuringASaveKeepsTheDeckTellsThePlayerAndTheNextSavePointWritesIt) {
    Start();
    PlaceOne();
    sqlite3* other;
    ASSERT_EQ(sqlite3_open((dir_ / "data" / "store.sqlite3").c_str(), &other), SQLITE_OK);
    // EXCLUSIVE takes the lock at once; a plain BEGIN would wait until its first statement and
    // leave the store free to write.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    engine::Log::StartCapture();
    Click(kSaveDeck);
    std::vector<std::string> log = engine::Log::StopCapture();
    // The failed save must not roll back the placement: the unit is still in the record in memory.
    EXPECT_EQ(Record().GetCurPlaceDeck().size(), 1u);
    EXPECT_TRUE(DataBaseRoot::SaveFailing());
    EXPECT_TRUE(Contains(ShownPopup(), kNotSaved)) << ShownPopup();
    EXPECT_TRUE(Contains(ShownPopup(), "다른 프로그램이 저장 파일을 사용하고 있습니다.")) << ShownPopup();
    // One click makes one attempt, so the error is logged exactly once.
    EXPECT_EQ(LinesWith(log, "database is locked"), 1);
    EXPECT_TRUE(engine::Engine::Get().RunFrame()) << "the game goes on";

    // The lock is released before the folder is read again, because that read opens the same
    // database file.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // Releasing the lock writes nothing by itself. The deck reaches the disk only with the next
    // save point.
    EXPECT_EQ(DeckOnDisk(), 0u);
    Click(kMusicOff);  // the next save point takes the deck along
    EXPECT_FALSE(DataBaseRoot::SaveFailing());
    EXPECT_EQ(DeckOnDisk(), 1u);
    // The same save point carried its own change as well as the one left over from the failed
    // save.
    EXPECT_FALSE(UserInfoDataBase::FromStored(OnDisk("UserInfoDataBase")).soundBgmOn);
}

// Runs the save tests on a store whose writes can be made to fail on demand. Install puts the
// failing layer in place, Arm picks the error that writes then return, and Disarm lets them
// through again.
class FullDiskTest : public SavingTest {
protected:
    void SetUp() override {
        SavingTest::SetUp();
        // SQLite ties a connection to its file layer when it is opened. The store opened by the
        // base class has to be closed and opened again after Install, or its writes would bypass
        // the failing layer.
        store_.Close();
        failing_vfs::Install();
        store_.Open((dir_ / "data").string());
    }
    void TearDown() override {
        // Taken out before the base class cleans up, so that no armed failure reaches that work or
        // a later test.
        failing_vfs::Uninstall();
        SavingTest::TearDown();
    }
};

TEST_F(FullDiskTest, EveryChangeWaitsInMemoryThePlayerIsToldOnceAndQuittingTriesAgain) {
    Start();
    PlaceOne();
    // Armed only after the scene has started and the unit is placed, so the deck save is the first
    // write that is meant to fail.
    failing_vfs::Arm(SQLITE_FULL);
    engine::Log::StartCapture();
    Click(kSaveDeck);
    EXPECT_TRUE(Contains(ShownPopup(), kNotSaved)) << ShownPopup();
    EXPECT_TRUE(Contains(ShownPopup(), "저장 공간이 부족합니다.")) << ShownPopup();
    // The first notice is closed, so a popup seen after the next click could only be a new one.
    Popup().Close();
    Click(kMusicOff);  // fails as well, and says nothing more to the player
    EXPECT_FALSE(Popup().IsActive());
    // An empty queue shows that a second notice was not merely held back to appear later.
    EXPECT_TRUE(Popup().queuedNotices().empty());
    // The pause save fails the same way and ends nothing.
    EXPECT_NO_THROW(engine::Engine::Get().SendPause(true));
    std::vector<std::string> log = engine::Log::StopCapture();
    // Three attempts failed and each left one line: the deck save, the music click and the pause
    // save.
    EXPECT_EQ(LinesWith(log, "database or disk is full"), 3);

    // Quitting while the disk is still full: one more try, and the player is told on stderr.
    EXPECT_NO_THROW(engine::Engine::Get().QuitNow());
    std::ostringstream err;
    // The retry reports through its return value and the stream it is given, so the test can read
    // what would go to stderr.
    EXPECT_FALSE(DataBaseRoot::RetrySaveBeforeQuit(err));
    EXPECT_TRUE(Contains(err.str(), "trying once more before quitting")) << err.str();
    EXPECT_TRUE(Contains(err.str(), "could not be saved")) << err.str();
    EXPECT_EQ(DeckOnDisk(), 0u);

    // Nothing is changed between the two retries. The second succeeds with what was kept in
    // memory, and both the deck and the music setting arrive.
    failing_vfs::Disarm();
    std::ostringstream err2;
    EXPECT_TRUE(DataBaseRoot::RetrySaveBeforeQuit(err2));
    EXPECT_TRUE(Contains(err2.str(), "frontline: saved")) << err2.str();
    EXPECT_EQ(DeckOnDisk(), 1u);
    EXPECT_FALSE(UserInfoDataBase::FromStored(OnDisk("UserInfoDataBase")).soundBgmOn);
}

// A run of failures ends with a save that succeeds. The sequence is fail, succeed, fail, and the
// player must be told at the first and the third step.
TEST_F(FullDiskTest, ANewRunOfFailuresIsToldAgain) {
    Start();
    failing_vfs::Arm(SQLITE_FULL);
    Click(kMusicOff);
    EXPECT_TRUE(Contains(ShownPopup(), kNotSaved));
    Popup().Close();
    failing_vfs::Disarm();
    // The first press left its change unsaved in memory, so pressing the same button again still
    // has something to write.
    Click(kMusicOff);
    EXPECT_FALSE(DataBaseRoot::SaveFailing());
    // A different error than before gives a different reason, which shows that the popup belongs
    // to the new failure.
    failing_vfs::Arm(SQLITE_IOERR_WRITE);
    Click(kMusicOn);  // a change: a write of what the disk already holds writes nothing
    EXPECT_TRUE(Contains(ShownPopup(), "저장 파일에 쓰는 중 오류가 발생했습니다.")) << ShownPopup();
    failing_vfs::Disarm();
}

TEST_F(SavingTest, TheEndOfABattleIsOnDiskAtOnce) {
    Record().GetCurPlaceDeck() = {UserBattleDataBase::UnitPlaceData(1, {1.25f, 1.25f})};
    Start();
    Find("mainUI/PlayButton")->GetComponent<engine::Button>()->Click();
    // The end is called directly instead of playing the battle out. No save point is pressed
    // afterwards, so what is on disk was written by the end of the battle itself.
    Battle().OnGameEnd(true);
    UserBattleDataBase onDisk = UserBattleDataBase::FromStored(OnDisk("UserBattleDataBase"));
    EXPECT_EQ(onDisk.highestStage, 2);
    // The vectors are compared element by element, so the order of the rewarded stages counts too.
    EXPECT_EQ(onDisk.rewardedStageNums, (std::vector<int32_t>{1, 2}));
}

// ---- start-up that stops ----

// A store with the player's progress in it, flushed, as the previous run left it.
void SeedProgress(engine::KvStore& store) {
    // Exactly two entries are stored, one for each record. The start-up test below counts on that
    // number.
    UserBattleDataBase battle;
    battle.highestStage = 3;
    battle.placeList[0] = {{1, {1.25f, 1.25f}}, {1, {0.75f, 2.25f}}};
    UserInfoDataBase info;
    info.tutorialClear = true;
    info.languageSelectClear = true;
    store.SetString(UserBattleDataBase::kClassName, battle.ToStored());
    store.SetString(UserInfoDataBase::kClassName, info.ToStored());
    // Without this the entries would still be pending, and a second store on the folder would not
    // see them.
    store.Flush();
}

// One way of breaking the content. The spoil function edits the content in memory before it is
// written out, while removeTemplates deletes a file afterwards, for a fault that cannot be
// expressed as an edit.
struct BrokenContent {
    const char* name;
    std::function<void(TestContent&)> spoil;
    const char* file;      // the file the error names
    const char* problem;   // and part of what it says
    bool removeTemplates = false;
};

// Each case seeds the same progress, starts on broken content, checks the error screen, then sets
// off the usual saves and compares the disk with its state before the start.
TEST_F(SavingTest, BrokenContentShowsOneErrorScreenAndNothingIsWrittenWhateverThePlayerDoes) {
    const BrokenContent cases[] = {
        {"malformed roster", [](TestContent& c) { c.units[0].extra = R"("cost": )"; }, "units.json:", "malformed JSON"},
        {"cost out of range", [](TestContent& c) { c.units[0].extra = R"("cost": -5)"; }, "units.json:1:",
         "cost -5 is outside 0 to 10000"},
        // Read while the scene is built, before start-up begins.
        {"stat-tree point out of range",
         [](TestContent& c) { c.statTree = R"({"lists": [{"idx": 1, "bonusStatDatas": [{"statType": 100, "point": 9}]}]})"; },
         "stattree.json:", "point 9 is outside 0 to 5"},
        {"no templates", [](TestContent&) {}, "unit_templates.json", "cannot open file", true},
    };
    for (const BrokenContent& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one store, so it is emptied and seeded again to keep one case from
        // leaning on another.
        for (const std::string& key : store_.Keys()) store_.DeleteKey(key);
        SeedProgress(store_);
        // Taken from the disk after seeding, as the exact text that must still be there at the end
        // of the case.
        const std::string battleBefore = OnDisk("UserBattleDataBase");
        const std::string infoBefore = OnDisk("UserInfoDataBase");
        // Records loaded by an earlier case would otherwise stay in memory and hide the seeded
        // ones.
        DataBaseRoot::ForgetLoadedRecords();

        TestContent content;
        c.spoil(content);
        content.WriteTo(dir_ / "content");
        // Has to follow WriteTo, which would put the file back.
        if (c.removeTemplates) std::filesystem::remove(dir_ / "content" / kUnitTemplatesFile);
        SetContentDir((dir_ / "content").string());
        // The scene is registered afresh from the new folder before it is loaded. Some content is
        // read while the scene is built, so a registration left from the previous case would carry
        // the previous content.
        ResetMainSceneContent();
        RegisterMainScene();
        engine::Engine::Get().LoadSceneNow("Main");
        Frames(2);

        RootSystem* root = RootSystem::Inst();
        ASSERT_NE(root, nullptr);
        const std::string error = root->startUpError();
        EXPECT_TRUE(Contains(error, c.file)) << error;
        EXPECT_TRUE(Contains(error, c.problem)) << error;
        EXPECT_FALSE(Find("mainUI")->activeSelf());
        engine::GameObject* message = Find("StartUpError/Message");
        ASSERT_NE(message, nullptr);
        // The screen shows the complete error, not a shortened form, so the file name and the
        // problem checked above both reach the player.
        EXPECT_EQ(message->GetComponent<engine::Text>()->text, error);

        // Whatever still answers: a deck save, the settings, the pause and quit saves.
        if (PlacePannel* panel = BattleView::Inst() ? BattleView::Inst()->placePannel : nullptr)
            PlacePannelButtonSaveDeck(*panel);
        // The seeded value is true, so this is a real change. If the save went through, the stored
        // text would differ from the one taken before.
        UserInfoDataBase::Inst().tutorialClear = false;
        UserInfoDataBase::Inst().Save();
        DataBaseRoot::FlushStore();
        engine::Engine::Get().SendPause(true);
        engine::Engine::Get().QuitNow();
        EXPECT_EQ(OnDisk("UserBattleDataBase"), battleBefore);
        EXPECT_EQ(OnDisk("UserInfoDataBase"), infoBefore);
        // A count of two shows that no further entry, such as an adjusted copy, was added.
        EXPECT_EQ(engine::KvStore((dir_ / "data").string()).Keys().size(), 2u);
        // Nothing may stay pending either, since a later flush would still write it.
        EXPECT_FALSE(store_.HasUnflushedChanges());
    }
}

TEST_F(SavingTest, AFirstRunOnBrokenContentLeavesTheStoreEmpty) {
    TestContent content;
    content.units[0].extra = R"("vitality": -13)";
    // Here the store has no records at all, so even default ones written at start-up or at the
    // quit would show up as keys.
    Load(content);
    Frames(2);
    EXPECT_TRUE(Contains(RootSystem::Inst()->startUpError(), "vitality -13 is outside 0 to 10000"));
    engine::Engine::Get().QuitNow();
    EXPECT_TRUE(engine::KvStore((dir_ / "data").string()).Keys().empty());
}

}  // namespace

namespace {

// `frontline script` in this process, on a disk that is full from the start: the player sees the
// message, the dump shows it, and the quit says on stderr that progress stays unsaved.
TEST(SavingScriptTest, AScriptOnAFullDiskTellsThePlayerAndItsQuitSaysSoOnStderr) {
    engine::Log::SetQuiet(true);
    // The process id keeps test processes that run at the same time out of each other's folder; a
    // leftover with the same id is removed first.
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("fl-full-script-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    {
        // The block closes the seeding store before the script opens the same folder.
        engine::KvStore seed(dir.string());
        SeedProgress(seed);
    }
    const std::string before = engine::KvStore(dir.string()).GetString("UserBattleDataBase");
    std::ofstream(dir / "script.json") << R"([
        {"click": "mainUI/PlacePannel/PlacementPanel/Roster/Entry0"},
        {"tapWorld": [16.3, 20.3]},
        {"click": "mainUI/PlacePannel/PlacementPanel/Deck/SaveDeckButton"},
        {"dump": "after save"},
        {"quit": true}
    ])";
    // The data path is global to the process, so the old one is kept and put back after the run.
    const std::string previousData = engine::Application::persistentDataPath();
    engine::Application::SetPersistentDataPath(dir.string());
    // Installed and armed after the seeding, which needs working writes, and before the command
    // opens its own store, so that store uses the failing layer.
    failing_vfs::Install();
    failing_vfs::Arm(SQLITE_FULL);
    ScriptOptions o;
    o.scriptFile = (dir / "script.json").string();
    std::ostringstream out, err;
    int code = ScriptCommand(o, out, err);
    failing_vfs::Uninstall();
    engine::Application::SetPersistentDataPath(previousData);

    // The script itself runs through to its quit step; the exit code is 1 because the progress
    // stays unsaved.
    EXPECT_EQ(code, 1) << err.str();
    EXPECT_TRUE(Contains(out.str(), kNotSaved)) << out.str();
    EXPECT_TRUE(Contains(out.str(), "저장 공간이 부족합니다.")) << out.str();
    EXPECT_TRUE(Contains(err.str(), "trying once more before quitting")) << err.str();
    EXPECT_TRUE(Contains(err.str(), "your progress since the last save could not be saved")) << err.str();
    // The failed saves leave the earlier entry as it was, byte for byte.
    EXPECT_EQ(engine::KvStore(dir.string()).GetString("UserBattleDataBase"), before);
    std::filesystem::remove_all(dir);
    engine::Log::SetQuiet(false);
}

}  // namespace
