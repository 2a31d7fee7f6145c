// Replays: every finished battle is kept in the store; `frontline replay N` fights it again and
// prints what `simulate` prints for its inputs, "watch again" shows it again in the game, and a
// battle fought on other content is refused.
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "script_harness.h"

using nlohmann::json;

namespace {

const char* kRoster0 = "mainUI/PlacePannel/PlacementPanel/Roster/Entry0";
const char* kRoster1 = "mainUI/PlacePannel/PlacementPanel/Roster/Entry1";

json Battle() {
    json steps = json::array({{{"click", kRoster0}}});
    for (float y : {19.75f, 20.25f})
        steps.push_back({{"dragWorld", {World(15.1f, y), World(17.4f, y)}}, {"frames", 12}});
    steps.push_back({{"click", kRoster1}});
    steps.push_back({{"dragWorld", {World(15.1f, 20.75f), World(16.4f, 20.75f)}}, {"frames", 6}});
    steps.push_back({{"dump", "placed"}});
    steps.push_back({{"click", "mainUI/PlayButton"}});
    steps.push_back({{"frames", 400}});
    steps.push_back({{"dump", "end"}});
    return steps;
}

class ReplayTest : public ScriptTest {
protected:
    std::string Replay(const std::string& args, int* code) {
        return RunCapture(std::string(FL_BINARY) + " replay " + args + " --data-dir " + dataDir.string() + " 2>&1", code);
    }
    // One battle played and the game quit, so that the store holds it.
    ScriptRun PlayOne() {
        Seed(1);
        json steps = Battle();
        steps.push_back({{"quit", true}});
        ScriptRun run = Run(steps);
        EXPECT_EQ(run.code, 0) << run.err;
        return run;
    }
};

TEST_F(ReplayTest, AReplayPrintsWhatSimulatePrintsForTheSameInputs) {
    ScriptRun played = PlayOne();
    int code = -1;
    std::string list = Replay("--list", &code);
    EXPECT_EQ(code, 0) << list;
    EXPECT_NE(list.find(" 1  stage 1"), std::string::npos) << list;

    for (const char* extra : {"", "--trace --report"}) {
        SCOPED_TRACE(extra);
        std::string replayed = Replay(std::string("1 ") + extra, &code);
        ASSERT_EQ(code, 0) << replayed;
        // The same army (from the placement), stage, highest stage and seed.
        std::filesystem::path deckDir = dataDir / "sim";
        std::filesystem::create_directories(deckDir);
        json simulated = SimulateDeckOf(played.Dump("placed"), deckDir, 1, 7, extra);
        std::string simulatedText = RunCapture(std::string(FL_BINARY) + " simulate --stage 1 --deck " +
                                               (deckDir / "deck.json").string() + " --seed 7 " + extra);
        EXPECT_EQ(replayed, simulatedText);
        // And the battle the game showed.
        EXPECT_EQ(played.Dump("end")["battleFrames"], simulated["frames"]);
    }
}

TEST_F(ReplayTest, WatchAgainShowsTheSameBattleAndChangesNothingOfThePlayers) {
    Seed(1);
    json steps = Battle();
    steps.push_back({{"click", "mainUI/ResultView/RootView/WatchAgainButton"}});
    steps.push_back({{"dump", "again"}});
    steps.push_back({{"frames", 400}});
    steps.push_back({{"dump", "end2"}});
    steps.push_back({{"click", "mainUI/ResultView/RootView/ResetButton"}});
    steps.push_back({{"dump", "after"}});
    steps.push_back({{"quit", true}});
    ScriptRun run = Run(steps);
    ASSERT_EQ(run.code, 0) << run.err;
    const json& end = run.Dump("end");
    const json& end2 = run.Dump("end2");
    EXPECT_EQ(run.Dump("again")["battleState"], "Play");
    // The army wins stage 1; the second time, the same units, hit points and length.
    EXPECT_EQ(end["highestStage"], 2);
    EXPECT_EQ(end2["battleState"], "End");
    EXPECT_EQ(end2["battleFrames"], end["battleFrames"]);
    EXPECT_EQ(end2["allies"], end["allies"]);
    EXPECT_EQ(end2["enemies"], end["enemies"]);
    // No progress, no second announcement of the unit stage 2 unlocks.
    EXPECT_EQ(end2["highestStage"], 2);
    EXPECT_EQ(end2["popupQueue"].size() + (end2["popup"].is_null() ? 0 : 1),
              end["popupQueue"].size() + (end["popup"].is_null() ? 0 : 1));
    // Back to the player's own stage and saved deck (this army was never saved: an empty field).
    EXPECT_EQ(run.Dump("after")["lateSelectStageNum"], 1);
    EXPECT_EQ(run.Dump("after")["allies"], json::array());
    int code = -1;
    std::string list = Replay("--list", &code);
    EXPECT_NE(list.find(" 1  stage 1"), std::string::npos) << list;
    EXPECT_EQ(list.find(" 2  "), std::string::npos) << list;
}

TEST_F(ReplayTest, ABattleFoughtOnOtherContentIsRefused) {
    PlayOne();
    std::filesystem::path content = dataDir / "content";
    std::filesystem::copy(std::string(FL_SOURCE_DIR) + "/content", content, std::filesystem::copy_options::recursive);
    {
        std::ofstream units(content / "units.json", std::ios::app);
        units << "\n";  // not a rule changed, but not the same file: refused all the same
    }
    int code = -1;
    std::string out = Replay("1 --content " + content.string(), &code);
    EXPECT_EQ(code, 1);
    EXPECT_NE(out.find("battle 1 was fought on other content"), std::string::npos) << out;
    EXPECT_EQ(out.find("\"result\""), std::string::npos) << out;
    std::string list = Replay("--list --content " + content.string(), &code);
    EXPECT_NE(list.find("other content"), std::string::npos) << list;

    out = Replay("2", &code);
    EXPECT_EQ(code, 1);
    EXPECT_NE(out.find("there is no battle 2; the store keeps 1"), std::string::npos) << out;
}

TEST_F(ReplayTest, AReplayInARealWindowIsTheSameBattle) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    PlayOne();
    int code = -1;
    std::string headless = Replay("1", &code);
    ASSERT_EQ(code, 0) << headless;
    std::filesystem::path errFile = dataDir / "window-stderr.txt";
    std::string windowed = RunCapture("env ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1280x720x24' " +
                                          std::string(FL_BINARY) + " replay 1 --window --close-at-end --data-dir " +
                                          dataDir.string() + " 2>" + errFile.string(),
                                      &code);
    std::ifstream errIn(errFile);
    std::string errText((std::istreambuf_iterator<char>(errIn)), std::istreambuf_iterator<char>());
    ASSERT_EQ(code, 0) << windowed << errText;
    EXPECT_EQ(windowed, headless) << errText;
}

}  // namespace
