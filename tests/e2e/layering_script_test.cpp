// What the player sees on top is what takes the touch: every view, popup and overlay, once open,
// covers the top bar and the controls under it, for the pointer as for the eye. The taps go
// through the pointer at the controls' own rectangles (tapAt), as a finger would.
#include <algorithm>
#include <string>
#include <vector>

#include "script_harness.h"

using nlohmann::json;

namespace {
const char* kInfoButton = "mainUI/PlacePannel/PlacementPanel/Roster/Entry0/InfoButton";
const char* kInfoPanel = "mainUI/UnitInfoPopupView/RootView/Panel";

// The controls along the top of the placement screen, each of which changes something visible.
const std::vector<std::string> kPlacingTopBar = {
    "mainUI/StatTreeButton",  "mainUI/SettingButton",  "mainUI/StageControls/NextStageButton",
    "mainUI/ClearAllButton", "mainUI/StageControls/StageChangeButton",
};
// During a battle the pause controls take their places.
const std::vector<std::string> kBattleTopBar = {"mainUI/PauseButton", "mainUI/ContinueButton"};

struct CoverCase {
    const char* name;
    const char* view;  // the view on top once `open` has run
    json open;         // steps after one unit is placed
    std::vector<std::string> beneath;
};

// One unit on the field, so that clearing it would show.
json OneUnit() {
    return json::array({{{"click", "mainUI/PlacePannel/PlacementPanel/Roster/Entry0"}},
                        {{"tapWorld", World(16.25f, 20.25f)}}});
}

// What a tap on a covered control would change.
json Visible(const json& dump) {
    return {{"openViews", dump["openViews"]},   {"escapeStack", dump["escapeStack"]},
            {"battleState", dump["battleState"]}, {"lateSelectStageNum", dump["lateSelectStageNum"]},
            {"allies", dump["allies"].size()},     {"popup", dump["popup"]}};
}

// Failures name the case, not its bytes.
void PrintTo(const CoverCase& c, std::ostream* os) { *os << c.name; }

class CoverTest : public ScriptTest, public ::testing::WithParamInterface<CoverCase> {};

TEST_P(CoverTest, AnOpenViewTakesTheTapsMeantForTheTopBarBeneathIt) {
    const CoverCase& c = GetParam();
    Seed(3);
    json steps = Then(OneUnit(), c.open);
    steps.push_back({{"dump", "open"}});
    for (const std::string& path : c.beneath) steps.push_back({{"tapAt", path}});
    steps.push_back({{"dump", "tapped"}});
    ScriptRun run = Run(steps);
    ASSERT_EQ(run.code, 0) << run.err;
    const json& open = run.Dump("open");
    EXPECT_EQ(Visible(run.Dump("tapped")), Visible(open));
    EXPECT_EQ(open["allies"].size(), 1u);
    ASSERT_FALSE(open["openViews"].empty());
    EXPECT_NE(std::find(open["openViews"].begin(), open["openViews"].end(), c.view), open["openViews"].end())
        << open["openViews"];
}

const CoverCase kCoverCases[] = {
    {"StatTree", "StatTreeView", json::array({{{"click", "mainUI/StatTreeButton"}}}), kPlacingTopBar},
    {"Settings", "SettingView", json::array({{{"click", "mainUI/SettingButton"}}}), kPlacingTopBar},
    {"RatePopupOverSettings", "RatePopupView",
     json::array({{{"click", "mainUI/SettingButton"}}, {{"click", "mainUI/SettingView/RootView/Panel/RateButton"}}}),
     kPlacingTopBar},
    {"UnitInfo", "UnitInfoPopupView", json::array({{{"click", kInfoButton}}}), kPlacingTopBar},
    {"MessageOverUnitInfo", "SimplePopupView",
     json::array({{{"click", kInfoButton}}, {{"click", std::string(kInfoPanel) + "/InfoHelpButton1"}}}),
     kPlacingTopBar},
    {"Message", "SimplePopupView", json::array({{{"click", "mainUI/StageControls/StageChangeButton"}}}), kPlacingTopBar},
    {"ExitConfirmation", "EscapePopupView", json::array({{{"key", "Escape"}}}), kPlacingTopBar},
    {"Result", "ResultView", Then(json::array({{{"click", "mainUI/PlayButton"}}}), json::array({{{"frames", 900}}})), kBattleTopBar},
};

INSTANTIATE_TEST_SUITE_P(Views, CoverTest, ::testing::ValuesIn(kCoverCases),
                         [](const ::testing::TestParamInfo<CoverCase>& info) { return std::string(info.param.name); });

TEST_F(ScriptTest, TheFirstRunLanguageChoiceCoversTheTopBar) {
    Seed(3, false);
    json steps = json::array({{{"dump", "open"}}});
    for (const std::string& path : kPlacingTopBar) steps.push_back({{"tapAt", path}});
    steps.push_back({{"dump", "tapped"}});
    ScriptRun run = Run(steps);
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(Visible(run.Dump("tapped")), Visible(run.Dump("open")));
    EXPECT_FALSE(TextsAt(run.Dump("tapped"), "LanguageView/Panel/Title").empty());
}

TEST_F(ScriptTest, TheUnitInfoPopupsOwnButtonsTakeTheirTapsWhereTheTopBarLiesBeneath) {
    Seed(3);
    ScriptRun run = Run(json::array({
        {{"click", kInfoButton}},
        {{"tap", {994, 66}}},  // the top of the name's help button, over the settings button
        {{"dump", "help"}},
        {{"tapAt", "mainUI/SimplePopupView/RootView/CloseButton"}},
        {{"tap", {1090, 64}}},  // the top of the close button, over the settings button
        {{"dump", "closed"}},
    }));
    ASSERT_EQ(run.code, 0) << run.err;
    const json& help = run.Dump("help");
    EXPECT_EQ(help["escapeStack"], json::array({"UnitInfoPopupView", "SimplePopupView"}));
    EXPECT_EQ(help["popup"], "등급이 높을수록 공격력과 생명력이 상승합니다.");
    EXPECT_TRUE(run.Dump("closed")["escapeStack"].empty());
    EXPECT_TRUE(run.Dump("closed")["openViews"].empty());
}

TEST_F(ScriptTest, DumpsGiveShownTextsAndButtonsTheirRectanglesOnTheReferenceScreen) {
    Seed(1);
    ScriptRun run = Run(json::array({{{"dump", "screen"}}}));
    ASSERT_EQ(run.code, 0) << run.err;
    const json& d = run.Dump("screen");
    // The stat tree button: 150 x 60, 10 in from the top right corner of the 1280 x 720 screen.
    json statTree;
    for (const json& b : d["buttons"])
        if (b["path"] == "mainUI/StatTreeButton") statTree = b["rect"];
    EXPECT_EQ(statTree, json::array({1120, 10, 150, 60}));
    // Its caption: one line high, in the middle, right of the glyph.
    json caption;
    for (const json& t : d["texts"])
        if (t["path"] == "mainUI/StatTreeButton/Text") caption = t["rect"];
    EXPECT_EQ(caption, json::array({1156, 20.5, 110, 39}));
    // Hidden buttons are left out.
    for (const json& b : d["buttons"]) EXPECT_NE(b["path"], "mainUI/PauseButton");
}

TEST_F(ScriptTest, TapAtNamesTheElementItCannotTap) {
    Seed(1);
    ScriptRun hidden = Run(json::array({{{"frames", 1}}, {{"tapAt", "mainUI/PauseButton"}}}));
    EXPECT_EQ(hidden.code, 1);
    EXPECT_NE(hidden.err.find("step 1"), std::string::npos) << hidden.err;
    EXPECT_NE(hidden.err.find("not shown"), std::string::npos) << hidden.err;
    ScriptRun missing = Run(json::array({{{"tapAt", "mainUI/NoSuchButton"}}}));
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.err.find("mainUI/NoSuchButton"), std::string::npos) << missing.err;
}

}  // namespace
