// Placement through the real main scene: drag within the budget and the cap, both refusals and
// the message queue, removing, exchanging, and decks kept across a restart of the game.
#include "script_harness.h"

using nlohmann::json;

namespace {
const char* kRoster0 = "mainUI/PlacePannel/PlacementPanel/Roster/Entry0";
const char* kRoster1 = "mainUI/PlacePannel/PlacementPanel/Roster/Entry1";
const char* kRemoveMode = "mainUI/PlacePannel/PlacementPanel/Modes/RemoveButton";
const char* kChangeMode = "mainUI/PlacePannel/PlacementPanel/Modes/ChangeButton";
const char* kPopupClose = "mainUI/SimplePopupView/RootView/CloseButton";

// A drag along one row of the player's area, x from 15.25 to 17.25 (five cells).
json DragRow(float y) { return {{"dragWorld", {World(15.1f, y), World(17.4f, y)}}, {"frames", 30}}; }
}  // namespace

TEST_F(ScriptTest, DragPlacesWithinTheCapAndTheBudgetAndRefusesBeyondBoth) {
    Seed(1);
    json steps = json::array();
    steps.push_back({{"click", kRoster0}});  // unit 1, cost 20, cap 14
    for (float y : {18.75f, 19.25f, 19.75f}) steps.push_back(DragRow(y));  // 15 cells: the 15th is refused
    steps.push_back({{"dump", "cap"}});
    steps.push_back({{"click", kPopupClose}});
    steps.push_back({{"click", kRoster1}});  // unit 2, cost 25: 280 + 9 * 25 = 505, the 10th passes 510
    for (float y : {20.25f, 20.75f}) steps.push_back(DragRow(y));
    steps.push_back({{"dump", "budget"}});
    ScriptRun run = Run(steps);
    ASSERT_EQ(run.code, 0) << run.err;

    const json& cap = run.Dump("cap");
    EXPECT_EQ(cap["allies"].size(), 14u);
    EXPECT_EQ(cap["provisions"], "식량 : 280/510");
    EXPECT_EQ(cap["popup"], "해당 유닛은 더 이상 배치할 수 없습니다.");
    EXPECT_TRUE(cap["popupQueue"].empty());  // the refusal disarms the rest of the drag

    const json& budget = run.Dump("budget");
    EXPECT_EQ(budget["allies"].size(), 23u);
    EXPECT_EQ(budget["provisions"], "식량 : 505/510");
    EXPECT_EQ(budget["popup"], "최대 식량을 초과했습니다.");
}

TEST_F(ScriptTest, RemoveAndExchangeEditTheFieldAndKeepTheLineInStep) {
    Seed(1);
    json steps = json::array({
        {{"click", kRoster0}},
        {{"tapWorld", World(15.3f, 19.8f)}},
        {{"tapWorld", World(15.8f, 19.8f)}},
        {{"dump", "placed"}},
        {{"click", kRemoveMode}},
        {{"tapWorld", World(15.8f, 19.8f)}},
        {{"dump", "removed"}},
        {{"click", kChangeMode}},
        {{"tapWorld", World(15.3f, 19.8f)}},  // the chosen unit already stands there: nothing happens
        {{"dump", "same"}},
        {{"click", kRoster1}},
        {{"tapWorld", World(15.3f, 19.8f)}},  // unit 1 (20) exchanged for unit 2 (25)
        {{"dump", "exchanged"}},
    });
    ScriptRun run = Run(steps);
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.Dump("placed")["allies"].size(), 2u);
    EXPECT_EQ(run.Dump("placed")["provisions"], "식량 : 40/510");
    EXPECT_EQ(run.Dump("removed")["allies"].size(), 1u);
    EXPECT_EQ(run.Dump("removed")["provisions"], "식량 : 20/510");
    EXPECT_EQ(run.Dump("same")["allies"], run.Dump("removed")["allies"]);
    const json& ex = run.Dump("exchanged");
    ASSERT_EQ(ex["allies"].size(), 1u);
    EXPECT_EQ(ex["allies"][0]["idx"], 2);
    EXPECT_EQ(ex["allies"][0]["x"], 15.25);
    EXPECT_EQ(ex["allies"][0]["y"], 19.75);
    EXPECT_EQ(ex["provisions"], "식량 : 25/510");
}

TEST_F(ScriptTest, ASavedDeckComesBackAfterARestartAndDecksAreSeparate) {
    Seed(1);
    ScriptRun first = Run(json::array({
        {{"click", kRoster0}},
        {{"tapWorld", World(16.3f, 20.3f)}},
        {{"click", "mainUI/PlacePannel/PlacementPanel/Deck/SaveDeckButton"}},
        {{"click", "mainUI/PlacePannel/PlacementPanel/Deck/NextDeckButton"}},
        {{"click", "mainUI/PlacePannel/PlacementPanel/Deck/LoadDeckButton"}},
        {{"dump", "deck2"}},
        {{"quit", true}},
    }));
    ASSERT_EQ(first.code, 0) << first.err;
    EXPECT_EQ(first.Dump("deck2")["curSelectPlaceListNum"], 1);
    EXPECT_TRUE(first.Dump("deck2")["allies"].empty());

    ScriptRun second = Run(json::array({
        {{"dump", "restart"}},
        {{"click", "mainUI/PlacePannel/PlacementPanel/Deck/NextDeckButton"}},
        {{"click", "mainUI/PlacePannel/PlacementPanel/Deck/NextDeckButton"}},
        {{"click", "mainUI/PlacePannel/PlacementPanel/Deck/LoadDeckButton"}},
        {{"dump", "deck1"}},
    }));
    ASSERT_EQ(second.code, 0) << second.err;
    EXPECT_EQ(second.Dump("restart")["curSelectPlaceListNum"], 1);
    const json& deck1 = second.Dump("deck1");
    EXPECT_EQ(deck1["curSelectPlaceListNum"], 0);
    ASSERT_EQ(deck1["allies"].size(), 1u);
    EXPECT_EQ(deck1["allies"][0]["x"], 16.25);
    EXPECT_EQ(deck1["allies"][0]["y"], 20.25);
}

TEST_F(ScriptTest, ADeckSaveIsOnDiskAtOnceAndGoingToTheBackgroundFlushesTheRest) {
    // Each run then fails, as a killed game ends: nothing is saved at its end.
    auto place = [&](bool save) {
        json steps = json::array({{{"click", kRoster0}}, {{"tapWorld", World(16.3f, 20.3f)}}});
        if (save) steps.push_back({{"click", "mainUI/PlacePannel/PlacementPanel/Deck/SaveDeckButton"}});
        steps.push_back({{"jump", true}});
        return Run(steps);
    };
    auto next = [&] { return Run(json::array({{{"dump", "next"}}})).Dump("next"); };

    Seed(1);
    ASSERT_EQ(place(false).code, 1);
    EXPECT_EQ(next()["allies"].size(), 0u);  // a field never saved is not a deck
    ASSERT_EQ(place(true).code, 1);
    EXPECT_EQ(next()["allies"].size(), 1u);  // the save reached the disk before the run ended

    // Switching decks is not a save point: only the move to the background keeps it.
    auto switchDeck = [&](bool background) {
        json steps = json::array({{{"click", "mainUI/PlacePannel/PlacementPanel/Deck/NextDeckButton"}}});
        if (background) steps.push_back({{"background", true}});
        steps.push_back({{"jump", true}});
        return Run(steps);
    };
    ASSERT_EQ(switchDeck(false).code, 1);
    EXPECT_EQ(next()["curSelectPlaceListNum"], 0);
    ASSERT_EQ(switchDeck(true).code, 1);
    EXPECT_EQ(next()["curSelectPlaceListNum"], 1);
}

TEST_F(ScriptTest, AScriptThatEndsClosesTheGameAsTheWindowDoesAndEverythingIsSaved) {
    Seed(1);
    ScriptRun first = Run(json::array({
        {{"click", kRoster0}},
        {{"tapWorld", World(16.3f, 20.3f)}},
        {{"click", "mainUI/PlacePannel/PlacementPanel/Deck/SaveDeckButton"}},
        {{"click", "mainUI/StageControls/NextStageButton"}},  // the selected stage: kept with the battle record
    }));
    ASSERT_EQ(first.code, 0) << first.err;
    ScriptRun second = Run(json::array({{{"dump", "next"}}}));
    ASSERT_EQ(second.code, 0) << second.err;
    EXPECT_EQ(second.Dump("next")["allies"].size(), 1u);
    EXPECT_EQ(second.Dump("next")["lateSelectStageNum"], 2);
}

TEST_F(ScriptTest, ClearAllEmptiesThePlayersSideAndTheLine) {
    Seed(1);
    ScriptRun run = Run(json::array({
        {{"click", kRoster0}},
        {{"dragWorld", {World(15.1f, 19.75f), World(17.4f, 19.75f)}}, {"frames", 30}},
        {{"click", "mainUI/ClearAllButton"}},
        {{"dump", "cleared"}},
    }));
    ASSERT_EQ(run.code, 0) << run.err;
    const json& d = run.Dump("cleared");
    EXPECT_TRUE(d["allies"].empty());
    EXPECT_EQ(d["enemies"].size(), 3u);  // the stage's army stays
    EXPECT_EQ(d["provisions"], "식량 : 0/510");
    EXPECT_EQ(TextsAt(d, "Roster/Entry0/CountText"), std::vector<std::string>{"(0/14)"});
}

TEST_F(ScriptTest, AQuickTapWhosePressAndReleaseShareAFramePlacesLikeAHeldOne) {
    Seed(1);
    ScriptRun run = Run(json::array({
        {{"click", kRoster0}},
        {{"pressReleaseWorld", World(15.3f, 19.8f)}},
        {{"dump", "quick"}},
        {{"pressReleaseWorld", World(15.3f, 19.8f)}},  // the cell is taken now
        {{"pressReleaseWorld", World(15.8f, 19.8f)}},  // and the next gesture is armed again
        {{"dump", "again"}},
        {{"click", kRemoveMode}},
        {{"pressReleaseWorld", World(15.3f, 19.8f)}},
        {{"dump", "removed"}},
        // A quick tap on a button still clicks it.
        {{"pressRelease", {54, 648}}},  // the place mode button
        {{"pressReleaseWorld", World(16.3f, 20.3f)}},
        {{"dump", "placeMode"}},
    }));
    ASSERT_EQ(run.code, 0) << run.err;
    const json& quick = run.Dump("quick");
    ASSERT_EQ(quick["allies"].size(), 1u);
    EXPECT_EQ(quick["allies"][0]["x"], 15.25);
    EXPECT_EQ(quick["allies"][0]["y"], 19.75);
    EXPECT_EQ(run.Dump("again")["allies"].size(), 2u);
    EXPECT_EQ(run.Dump("removed")["allies"].size(), 1u);
    EXPECT_EQ(run.Dump("placeMode")["allies"].size(), 2u);
}
