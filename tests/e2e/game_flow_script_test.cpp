// The game through the real main scene: battles to their end and the result view's ways out,
// stage selection, the stat tree, the language change, the back key and the stage creator.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "script_harness.h"

using nlohmann::json;

namespace {
const char* kRoster0 = "mainUI/PlacePannel/PlacementPanel/Roster/Entry0";
const char* kRoster1 = "mainUI/PlacePannel/PlacementPanel/Roster/Entry1";
const char* kPopupClose = "mainUI/SimplePopupView/RootView/CloseButton";

// Runs the dump through the shell and gathers its standard output. Standard error is dropped and
// the exit code is not looked at, so a failed command gives an empty string. The callers therefore
// parse the result with exceptions turned off.
std::string RecordsDump(const std::string& dataDir) {
    std::string cmd = std::string(FL_BINARY) + " records dump --data-dir " + dataDir + " 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[4096];
    size_t n;
    while (p && (n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    if (p) pclose(p);
    return out;
}

// The shipped campaign's last stage.
int LastStage() {
    // The count comes from the content itself, so the tests that use it stay right when stages are
    // added. The size serves directly as the number of the last stage.
    std::ifstream in(std::string(FL_SOURCE_DIR) + "/content/stages.json");
    return static_cast<int>(json::parse(in)["lists"].size());
}
}  // namespace

// The same won battle is played three times and left by the next button, the reset button and the
// back key. A win is stored, so each run needs a freshly seeded folder to start from stage 1
// again.
TEST_F(ScriptTest, AWonBattleRaisesTheStageAndEveryWayOutOfTheResultOpensAStage) {
    Seed(1);
    // These shared steps end on the open result view. Each run below appends its own way out.
    json battle = Then(WinningArmy(), json::array({{{"dump", "placed"}}, {{"click", "mainUI/PlayButton"}}, {{"frames", 600}}, {{"dump", "end"}}}));

    ScriptRun next = Run(Then(battle, json::array({{{"click", "mainUI/ResultView/RootView/NextButton"}}, {{"dump", "after"}}})));
    ASSERT_EQ(next.code, 0) << next.err;
    // Counting the units before the fight tells a failed placement apart from a lost battle.
    EXPECT_EQ(next.Dump("placed")["allies"].size(), 15u);
    const json& end = next.Dump("end");
    EXPECT_EQ(end["battleState"], "End");
    EXPECT_EQ(end["highestStage"], 2);
    EXPECT_EQ(TextsAt(end, "ResultView/RootView/ResultText"), std::vector<std::string>{"승리"});
    // Stage 2 unlocks a unit: its announcement is shown over the result.
    EXPECT_EQ(end["escapeStack"], json::array({"ResultView", "SimplePopupView"}));
    EXPECT_EQ(end["popup"], "새로운 병사를 사용할 수 있습니다.");
    EXPECT_EQ(next.Dump("after")["battleState"], "Wait");
    EXPECT_EQ(next.Dump("after")["lateSelectStageNum"], 2);
    // The next button takes the result off the stack but leaves the announcement open, so the
    // popup is still there on the new stage.
    EXPECT_EQ(next.Dump("after")["escapeStack"], json::array({"SimplePopupView"}));
    // The field is rebuilt from the deck, which was never saved.
    EXPECT_TRUE(next.Dump("after")["allies"].empty());

    // The run above stored highest stage 2. Without an empty folder and a new seed the replay
    // would not begin from the same state.
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    Seed(1);
    ScriptRun replay = Run(Then(battle, json::array({{{"click", "mainUI/ResultView/RootView/ResetButton"}}, {{"dump", "after"}}})));
    ASSERT_EQ(replay.code, 0) << replay.err;
    EXPECT_EQ(replay.Dump("after")["lateSelectStageNum"], 1);  // the same stage, not also the next
    // Replaying stage 1 does not take back the stage just won.
    EXPECT_EQ(replay.Dump("after")["highestStage"], 2);

    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    Seed(1);
    // The first release closes the announcement, the second the result.
    ScriptRun back = Run(Then(battle, json::array({{{"key", "Escape"}}, {{"key", "Escape"}}, {{"dump", "after"}}})));
    ASSERT_EQ(back.code, 0) << back.err;
    EXPECT_EQ(back.Dump("after")["lateSelectStageNum"], 2);  // the back key after a win: next stage
    EXPECT_EQ(back.Dump("after")["battleState"], "Wait");
}

TEST_F(ScriptTest, ALostBattleReplaysTheSameStage) {
    Seed(3, true, 3);
    ScriptRun run = Run(json::array({
        {{"click", kRoster0}},
        {{"tapWorld", World(15.25f, 18.75f)}},  // one unit, in a row no enemy walks
        {{"click", "mainUI/PlayButton"}},
        {{"frames", 1500}},
        {{"dump", "end"}},
        {{"click", "mainUI/ResultView/RootView/FailedButton"}},
        {{"dump", "after"}},
    }));
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(TextsAt(run.Dump("end"), "ResultView/RootView/ResultText"), std::vector<std::string>{"패배"});
    // The seed already has 3 as the highest stage, so a battle wrongly counted as won would show 4
    // here.
    EXPECT_EQ(run.Dump("end")["highestStage"], 3);
    EXPECT_EQ(run.Dump("after")["lateSelectStageNum"], 3);
    EXPECT_EQ(run.Dump("after")["battleState"], "Wait");
}

TEST_F(ScriptTest, PlayWithNoUnitIsRefusedAndNextStageStopsAtTheLastStage) {
    const int last = LastStage();
    // The highest stage is the last one too, so the next button is refused because no stage
    // follows, not because one is still locked.
    Seed(last, true, last);
    // The first popup is closed before the next button is clicked, so the second dump can show
    // only the message that click raised.
    ScriptRun run = Run(json::array({
        {{"click", "mainUI/PlayButton"}},
        {{"dump", "empty"}},
        {{"click", kPopupClose}},
        {{"click", "mainUI/StageControls/NextStageButton"}},
        {{"dump", "last"}},
    }));
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.Dump("empty")["battleState"], "Wait");
    EXPECT_EQ(run.Dump("empty")["popup"], "하나 이상의 유닛을 배치해야 합니다.");
    EXPECT_EQ(run.Dump("last")["lateSelectStageNum"], last);
    EXPECT_EQ(run.Dump("last")["popup"], "다음 스테이지가 없습니다.");
    // The label holds two numbers that are equal here: with 30 stages in the content it would read
    // "30 / 30".
    const std::string both = std::to_string(last) + " / " + std::to_string(last);
    EXPECT_EQ(TextsAt(run.Dump("last"), "mainUI/HighestStageText"), std::vector<std::string>{both});
}

TEST_F(ScriptTest, TypedStageNumbersAreCheckedAgainstTheHighestStage) {
    struct Case {
        const char* typed;
        const char* message;  // null: accepted
        // The stage expected afterwards. Refused input leaves the game on stage 1, where each run
        // begins.
        int stage;
    };
    // With 5 as the highest stage, 6 is the first number above the range, while 0 and -2 lie below
    // it and get the same message. Text that is no number has a message of its own, and blanks
    // around a valid number are ignored.
    const Case cases[] = {
        {"abc", "숫자를 입력해주세요.", 1},
        {"0", "클리어한 스테이지만 입력가능합니다.", 1},
        {"-2", "클리어한 스테이지만 입력가능합니다.", 1},
        {"6", "클리어한 스테이지만 입력가능합니다.", 1},
        {" 3 ", nullptr, 3},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty folder, so nothing an earlier case stored can decide its
        // result.
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        Seed(5);
        ScriptRun run = Run(json::array({
            {{"tapAt", "mainUI/StageControls/StageNumInput"}},  // focuses the stage number field
            {{"text", c.typed}},
            {{"click", "mainUI/StageControls/StageChangeButton"}},
            {{"dump", "typed"}},
        }));
        ASSERT_EQ(run.code, 0) << run.err;
        const json& d = run.Dump("typed");
        EXPECT_EQ(d["lateSelectStageNum"], c.stage) << c.typed;
        if (c.message) {
            EXPECT_EQ(d["popup"], c.message) << c.typed;
        } else {
            // Accepted input must raise no popup at all, which the dump shows as null.
            EXPECT_TRUE(d["popup"].is_null()) << c.typed;
        }
    }
}

// The first run chooses a stat, is refused a second one in the same row and quits. The second run
// is a new process on the same folder, so it has to load the stored choice before it can reset it.
TEST_F(ScriptTest, AStatIsChosenOncePerRowAndTheResetClearsTheTree) {
    Seed(5);
    const std::string row = "mainUI/StatTreeView/RootView/Page0/Row0/";
    ScriptRun run = Run(json::array({
        {{"click", "mainUI/StatTreeButton"}},
        {{"click", row + "StatButton2"}},  // provisions +50
        {{"dump", "chosen"}},
        {{"click", row + "StatButton0"}},
        {{"dump", "refused"}},
        {{"quit", true}},
    }));
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.Dump("chosen")["provisions"], "식량 : 0/600");  // 500 + 10 * 5 + 50
    EXPECT_EQ(run.Dump("refused")["popup"], "스탯을 초기화해야 다른 스탯으로 바꿀 수 있습니다.");
    // With exceptions off, empty or broken output becomes a discarded value, and the assertion
    // below reports it instead of the parser throwing.
    json stored = json::parse(RecordsDump(dataDir.string()), nullptr, false);
    ASSERT_TRUE(stored.is_object());
    json choices = stored["UserBattleDataBase"]["statTreeList"];
    // StatButton2 is stored as 3, one more than its index. The value 0 in second place is what a
    // row holds after the reset, so the first button cannot be stored as 0.
    EXPECT_NE(std::find(choices.begin(), choices.end(), json::array({1, 3})), choices.end()) << choices;

    ScriptRun reset = Run(json::array({
        {{"click", "mainUI/StatTreeButton"}},
        {{"click", "mainUI/StatTreeView/RootView/ResetButton"}},
        {{"dump", "reset"}},
        {{"quit", true}},
    }));
    ASSERT_EQ(reset.code, 0) << reset.err;
    // The reset takes away the 50 from the stat and keeps the part from the stage: 500 + 10 * 5 =
    // 550.
    EXPECT_EQ(reset.Dump("reset")["provisions"], "식량 : 0/550");
    json after = json::parse(RecordsDump(dataDir.string()), nullptr, false);
    for (const json& pair : after["UserBattleDataBase"]["statTreeList"]) EXPECT_EQ(pair[1], 0) << pair;
}

TEST_F(ScriptTest, ChangingTheLanguageReloadsTheScreenInThatLanguage) {
    Seed(1);
    // The frames after the language click give the screen time to reload. A dump taken at once
    // could still show the old one.
    ScriptRun run = Run(json::array({
        {{"dump", "korean"}},
        {{"click", "mainUI/SettingButton"}},
        {{"click", "mainUI/SettingView/RootView/Panel/LanguageRow/EnglishButton"}},
        {{"frames", 3}},
        {{"dump", "english"}},
        {{"quit", true}},
    }));
    ASSERT_EQ(run.code, 0) << run.err;
    // Highest stage 1 gives 500 + 10 * 1 = 510.
    EXPECT_EQ(run.Dump("korean")["provisions"], "식량 : 0/510");
    const json& en = run.Dump("english");
    // The English wording is not spelled out. The test asks that the text differs from the Korean,
    // so a reworded translation does not break it.
    EXPECT_NE(en["provisions"], "식량 : 0/510");
    // The label must be found first, because an empty result would also differ from the Korean
    // text and let the next check pass.
    EXPECT_EQ(TextsAt(en, "mainUI/PlayButton/Label").size(), 1u);
    EXPECT_NE(TextsAt(en, "mainUI/PlayButton/Label"), std::vector<std::string>{"전투 시작"});
    EXPECT_TRUE(en["openViews"].empty());  // a fresh screen
    json stored = json::parse(RecordsDump(dataDir.string()), nullptr, false);
    // 10 is the number stored for English, the same one the placeholder test below passes to
    // SeedSettings.
    EXPECT_EQ(stored["UserInfoDataBase"]["language"], 10);
}

// The stack goes from two views to one, to none, to the quit question and back to none. The fourth
// press closes the question without quitting, as the dump after it still has to appear.
TEST_F(ScriptTest, TheBackKeyClosesViewsLastFirstAndThenAsksToQuit) {
    Seed(1);
    ScriptRun run = Run(json::array({
        {{"click", "mainUI/SettingButton"}},
        {{"click", "mainUI/PlacePannel/PlacementPanel/Roster/Entry0/InfoButton"}},
        {{"dump", "two"}},
        {{"key", "Escape"}},
        {{"dump", "one"}},
        {{"key", "Escape"}},
        {{"dump", "none"}},
        {{"key", "Escape"}},
        {{"dump", "confirm"}},
        {{"key", "Escape"}},
        {{"dump", "closed"}},
    }));
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.Dump("two")["escapeStack"], json::array({"SettingView", "UnitInfoPopupView"}));
    EXPECT_EQ(run.Dump("one")["escapeStack"], json::array({"SettingView"}));
    EXPECT_EQ(run.Dump("none")["escapeStack"], json::array());
    EXPECT_EQ(run.Dump("confirm")["escapeStack"], json::array({"EscapePopupView"}));
    EXPECT_EQ(run.Dump("closed")["escapeStack"], json::array());
}

// There is no Seed here: a folder without records is what makes this a first run. The second
// process gets the same folder, so what it shows depends on what the first one stored before it
// quit.
TEST_F(ScriptTest, TheFirstRunLanguageChoiceAndTutorialDoNotComeBack) {
    ScriptRun first = Run(json::array({
        {{"dump", "fresh"}},
        {{"click", "mainUI/TutorialView/LanguageView/Panel/KoreanButton"}},
        {{"frames", 2}},
        {{"click", "mainUI/TutorialView/RootView/Panel/CloseButton"}},
        {{"frames", 2}},
        {{"quit", true}},
    }));
    ASSERT_EQ(first.code, 0) << first.err;
    // Something must be open at first, or the empty list in the second run would prove nothing.
    EXPECT_FALSE(first.Dump("fresh")["openViews"].empty());
    ScriptRun second = Run(json::array({{{"dump", "again"}}}));
    ASSERT_EQ(second.code, 0) << second.err;
    EXPECT_TRUE(second.Dump("again")["openViews"].empty()) << second.Dump("again")["openViews"];
}

// The creator's next button reaches stage 2 although the seed has 1 as the highest stage. After
// PlaceAllyTypeButton the tap adds to the enemies, not to the allies, and the stage is saved
// before stepping away from it.
TEST_F(ScriptTest, TheStageCreatorEditsAStageThatSurvivesSteppingAwayAndBack) {
    Seed(1);
    const std::string sc = "mainUI/DevUI/StageCreator/RootView/";
    ScriptRun run = Run(json::array({
        {{"click", sc + "NextStageButton"}},
        {{"dump", "stage2"}},
        {{"click", sc + "PlaceAllyTypeButton"}},
        {{"click", kRoster1}},
        {{"tapWorld", World(21.8f, 18.8f)}},
        {{"click", sc + "SaveStageButton"}},
        {{"dump", "saved"}},
        {{"click", sc + "PreviousStageButton"}},
        {{"click", sc + "NextStageButton"}},
        {{"dump", "back"}},
    }), "--dev");
    ASSERT_EQ(run.code, 0) << run.err;
    // The number of enemies is taken from the running game, so the test does not depend on how
    // many the content gives stage 2.
    size_t before = run.Dump("stage2")["enemies"].size();
    EXPECT_EQ(run.Dump("stage2")["lateSelectStageNum"], 2);
    EXPECT_EQ(run.Dump("saved")["enemies"].size(), before + 1);
    EXPECT_EQ(run.Dump("back")["lateSelectStageNum"], 2);
    // The full lists are compared, so a unit that came back changed or in another place fails even
    // when the count is right.
    EXPECT_EQ(run.Dump("back")["enemies"], run.Dump("saved")["enemies"]);
}

TEST_F(ScriptTest, AnUnknownStepOrPathIsAnErrorWithItsIndex) {
    Seed(1);
    // Steps are counted from 0, so the unknown "jump" in second place is step 1.
    ScriptRun bad = Run(json::array({{{"frames", 1}}, {{"jump", true}}}));
    EXPECT_EQ(bad.code, 1);
    EXPECT_NE(bad.err.find("step 1"), std::string::npos) << bad.err;
    ScriptRun path = Run(json::array({{{"click", "mainUI/NoSuchButton"}}}));
    EXPECT_EQ(path.code, 1);
    EXPECT_NE(path.err.find("step 0"), std::string::npos) << path.err;
    EXPECT_NE(path.err.find("mainUI/NoSuchButton"), std::string::npos) << path.err;
}

TEST_F(ScriptTest, AScriptPlaysInARealWindowToo) {
    // A machine without a virtual display skips the test instead of failing it.
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    Seed(1);
    ScriptRun run = Run(Then(WinningArmy(), json::array({{{"dump", "placed"}}, {{"click", "mainUI/PlayButton"}},
                                                         {{"frames", 30}}, {{"dump", "playing"}}, {{"quit", true}}})),
                        // The display stack (dbus, the GL driver) keeps a few blocks for the process's
                        // life; leak checking stays on for every headless run.
                        "--window", "env ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1280x720x24'");
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.Dump("placed")["allies"].size(), 15u);
    // 30 frames are enough to begin the battle but not to finish it.
    EXPECT_EQ(run.Dump("playing")["battleState"], "Play");
}

// Each bad step is followed by a dump that must never be printed, so the test checks the message
// and also that the script went no further.
TEST_F(ScriptTest, StepsThatCannotBeMeantAreErrorsNamingTheStep) {
    Seed(1);
    struct Case {
        json step;
        // A part of the message, looked for anywhere in standard error.
        const char* error;
    };
    // 1e19 and -1e19 lie outside a signed 64-bit integer, whose limit is about 9.2e18, so the
    // range has to be checked before any conversion. 18446744073709551615 is the largest unsigned
    // 64-bit number. Read as signed it would be -1, yet it must be called too large and not
    // negative. "frames" may go with "drag" as its length, but beside "tap" it counts as a second
    // action.
    const Case cases[] = {
        {{{"frames", 1e19}}, "step 0: \"frames\" is too large: at most 100000000 frames"},
        {{{"frames", -1e19}}, "step 0: \"frames\" must not be negative"},
        {{{"frames", 18446744073709551615u}}, "\"frames\" is too large"},
        {{{"frames", 2.5}}, "\"frames\" must be a whole number of frames, found 2.5"},
        {{{"frames", "10"}}, "\"frames\" must be a number of frames, found \"10\""},
        {{{"drag", {{100, 100}, {200, 200}}}, {"frames", 1e19}}, "\"frames\" is too large"},
        {{{"quit", false}}, "\"quit\" must be true"},
        {{{"quit", "yes"}}, "\"quit\" must be true or false, found \"yes\""},
        {{{"background", 1}}, "\"background\" must be true or false"},
        {{{"dump", "a"}, {"click", "mainUI/PlayButton"}}, "a step holds one action, this one holds 2: \"click\", \"dump\""},
        {{{"tap", {1, 2}}, {"frames", 3}}, "this one holds 2: \"tap\", \"frames\""},
        {{{"click", 7}}, "\"click\" must be a string, found 7"},
    };
    for (const Case& c : cases) {
        ScriptRun run = Run(json::array({c.step, {{"dump", "not reached"}}}));
        EXPECT_EQ(run.code, 1) << c.step.dump();
        EXPECT_NE(run.err.find(c.error), std::string::npos) << c.step.dump() << ": " << run.err;
        // The case that joins a dump with a click is let off this check, because its own step
        // contains a dump.
        EXPECT_TRUE(run.dumps.empty() || c.step.contains("dump")) << c.step.dump();
    }
    // A drag with its frames is one action, and a plain one still runs.
    ScriptRun ok = Run(json::array({{{"drag", {{100, 300}, {200, 300}}}, {"frames", 3}}, {{"frames", 2.0}}, {{"dump", "end"}}}));
    // 2.0 passes as a whole number although it is written as a fraction, while 2.5 above is
    // refused.
    EXPECT_EQ(ok.code, 0) << ok.err;
}

// A script that is not JSON stops before the game starts, naming the place in its file; a number
// beyond a double is one (the parser gives no place for it and would end the program otherwise).
TEST_F(ScriptTest, AScriptThatIsNotJsonNamesItsPlace) {
    Seed(1);
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {R"([{"frames": 1}, {"frames": 1e400}])", ":1:28: the number 1e400 is too large to read"},
        {"[{\"frames\": 1},\n {\"dump\": }]", ":2:11: malformed JSON"},
    };
    for (const Case& c : cases) {
        std::filesystem::path script = dataDir / "raw.json";
        // The text is written by hand because Run takes a json value, which cannot hold malformed
        // JSON.
        std::ofstream(script) << c.text;
        Command run = RunFrontline("script " + script.string() + " --data-dir " + dataDir.string(), dataDir / "stderr.txt");
        EXPECT_EQ(run.code, 1) << c.text;
        EXPECT_NE(run.err.find("frontline script: " + script.string() + c.error), std::string::npos) << run.err;
        // Dumps are printed as JSON objects, so output without an opening brace contains none.
        EXPECT_EQ(run.out.find('{'), std::string::npos) << "no step ran: " << run.out;
    }
}

TEST_F(ScriptTest, TheEmptyStageFieldShowsItsHintInTheChosenLanguageUntilTyping) {
    Seed(3);
    // This follows Seed so that the settings it writes, with 10 for English, are the ones the game
    // starts with.
    SeedSettings(true, 10);
    ScriptRun run = Run(json::array({
        {{"dump", "empty"}},
        {{"tapAt", "mainUI/StageControls/StageNumInput"}},
        {{"text", "3"}},
        {{"dump", "typed"}},
    }));
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(TextsAt(run.Dump("empty"), "StageNumInput/Placeholder"), std::vector<std::string>{"Stage"});
    // The hint has to leave the screen once there is text, or the two would be drawn over each
    // other.
    EXPECT_TRUE(TextsAt(run.Dump("typed"), "StageNumInput/Placeholder").empty());
    EXPECT_EQ(TextsAt(run.Dump("typed"), "StageNumInput/Text"), std::vector<std::string>{"3"});
}
