// One exact clock: a battle played through the game, headless or in a real window, started at any
// frame by a click or by a touch on the play button, is the battle `frontline simulate` computes
// for the same army, stage and seed.
#include <cstdlib>

#include "engine/kv_store.h"
#include "script_harness.h"

using nlohmann::json;

namespace {

const char* kRoster0 = "mainUI/PlacePannel/PlacementPanel/Roster/Entry0";
const char* kRoster1 = "mainUI/PlacePannel/PlacementPanel/Roster/Entry1";
// Centres of the battle controls on the reference screen (origin top left).
const json kPlayButtonCentre = json::array({1176, 435});
const json kPauseButtonCentre = json::array({1170, 60});
const json kContinueButtonCentre = json::array({980, 60});

// Two rows of the first unit and one of the second, the second placed by hand after the stage's
// enemies were made.
json Army() {
    json steps = json::array({{{"click", kRoster0}}});
    for (float y : {19.75f, 20.25f})
        steps.push_back({{"dragWorld", {World(15.1f, y), World(17.4f, y)}}, {"frames", 12}});
    steps.push_back({{"click", kRoster1}});
    steps.push_back({{"dragWorld", {World(15.1f, 20.75f), World(16.4f, 20.75f)}}, {"frames", 6}});
    return steps;
}

// A control pressed: clicked between two frames, or touched (the press lands in the middle of a
// frame, through the pointer events).
json Press(const char* path, const json& centre, bool touch) {
    return touch ? json{{"tap", centre}} : json{{"click", path}};
}

// The army, `pad` frames of waiting, play, and the battle to its end, paused once on the way
// when `pauseAfter` is set.
json Battle(int pad, bool touch, int pauseAfter = 0) {
    json steps = Army();
    if (pad > 0) steps.push_back({{"frames", pad}});
    steps.push_back({{"dump", "placed"}});
    steps.push_back(Press("mainUI/PlayButton", kPlayButtonCentre, touch));
    if (pauseAfter > 0) {
        steps.push_back({{"frames", pauseAfter}});
        steps.push_back(Press("mainUI/PauseButton", kPauseButtonCentre, touch));
        steps.push_back({{"frames", 7}});
        steps.push_back({{"dump", "paused"}});
        steps.push_back(Press("mainUI/ContinueButton", kContinueButtonCentre, touch));
    }
    steps.push_back({{"frames", 400}});  // it ends after 276
    steps.push_back({{"dump", "end"}});
    return steps;
}

class BattleClockTest : public ScriptTest {
protected:
    void ExpectSimulatesBattle(const ScriptRun& run) {
        ASSERT_EQ(run.code, 0) << run.err;
        const json& end = run.Dump("end");
        ASSERT_EQ(end["battleState"], "End");
        json simulated = SimulateDeckOf(run.Dump("placed"), dataDir, 1, 7);
        ASSERT_TRUE(simulated.contains("frames")) << simulated;
        EXPECT_EQ(end["battleFrames"], simulated["frames"]);
        for (const char* side : {"allies", "enemies"}) {
            json shown = json::array();
            for (const json& u : end[side])
                shown.push_back({{"idx", u["idx"]}, {"x", u["x"].get<float>()}, {"y", u["y"].get<float>()}, {"hp", u["hp"]}});
            EXPECT_EQ(shown, StandingUnits(simulated, side)) << side;
        }
    }
};

TEST_F(BattleClockTest, APlayedBattleIsTheSimulatedOneWheneverAndHoweverPlayIsPressed) {
    Seed(1);
    // Six frames make the whole cycle of the fixed steps (five to six frames).
    for (int pad = 0; pad < 6; ++pad) {
        SCOPED_TRACE("clicked after " + std::to_string(pad) + " more frames");
        ExpectSimulatesBattle(Run(Battle(pad, false)));
    }
    for (int pad : {0, 3}) {
        SCOPED_TRACE("touched after " + std::to_string(pad) + " more frames");
        ExpectSimulatesBattle(Run(Battle(pad, true)));
    }
}

TEST_F(BattleClockTest, APauseOnlyPutsTimeBetweenBattleFrames) {
    Seed(1);
    for (bool touch : {false, true})
        for (int pauseAfter : {121, 124}) {
            SCOPED_TRACE(std::string(touch ? "touched" : "clicked") + ", paused after " + std::to_string(pauseAfter));
            ScriptRun run = Run(Battle(1, touch, pauseAfter));
            EXPECT_EQ(run.Dump("paused")["battleState"], "Pause");
            ExpectSimulatesBattle(run);
        }
}

TEST_F(BattleClockTest, ABattleInARealWindowIsTheSimulatedOne) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    Seed(1);
    ExpectSimulatesBattle(Run(Battle(1, true), "--window", "env ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1280x720x24'"));
}

}  // namespace

namespace {

std::vector<std::string> SpeedLabel(const json& dump) { return TextsAt(dump, "SpeedButton/Label"); }

TEST_F(BattleClockTest, AtFourTimesTheSpeedTheSameBattleEndsInAQuarterOfTheFrames) {
    Seed(1);  // a store from before the preferences existed
    json steps = Army();
    steps.push_back({{"dump", "placed"}});
    steps.push_back({{"click", "mainUI/PlayButton"}});
    steps.push_back({{"dump", "x1"}});
    steps.push_back({{"click", "mainUI/SpeedButton"}});
    steps.push_back({{"click", "mainUI/SpeedButton"}});
    steps.push_back({{"dump", "x4"}});
    steps.push_back({{"frames", 70}});
    steps.push_back({{"dump", "end"}});
    steps.push_back({{"quit", true}});
    ScriptRun run = Run(steps);
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(SpeedLabel(run.Dump("x1")), std::vector<std::string>{"×1"});
    EXPECT_EQ(SpeedLabel(run.Dump("x4")), std::vector<std::string>{"×4"});
    // Each click is one presented frame: one frame of the game at x1, two at x2, four at x4.
    EXPECT_EQ(run.Dump("x4")["battleFrames"], 7);
    // 70 presented frames later the battle, 276 frames long at any speed, is over and the same.
    ExpectSimulatesBattle(run);

    // The choice is kept for the next battle and the next start.
    ScriptRun again = Run(json::array({{{"dump", "start"}}, {{"click", kRoster0}},
                                       {{"dragWorld", {World(15.1f, 20.25f), World(15.4f, 20.25f)}}, {"frames", 2}},
                                       {{"click", "mainUI/PlayButton"}}, {{"dump", "battle"}}}));
    ASSERT_EQ(again.code, 0) << again.err;
    EXPECT_EQ(SpeedLabel(again.Dump("battle")), std::vector<std::string>{"×4"});
    EXPECT_EQ(engine::KvStore(dataDir.string()).GetString("BattlePreferences"), R"({"battleSpeed":4,"cameraFollow":true})");
}

}  // namespace
