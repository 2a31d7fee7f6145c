// Every text the player reads is in the chosen language: the game is walked through each view in
// Korean, English and Japanese, and no shown text, message or queued message may be written in
// another language's script.
#include <set>
#include <string>
#include <vector>

#include "script_harness.h"

using nlohmann::json;

namespace {

constexpr int kEnglish = 10, kJapanese = 22, kKorean = 23;

const char* kRoster = "mainUI/PlacePannel/PlacementPanel/Roster/";
const char* kModes = "mainUI/PlacePannel/PlacementPanel/Modes/";
const char* kPopupClose = "mainUI/SimplePopupView/RootView/CloseButton";
const char* kInfoPanel = "mainUI/UnitInfoPopupView/RootView/Panel/";

// Texts that are the same on every screen: the names of the languages on their own buttons (and
// the first-run title that names all three), OK and the settings switches as phones write them in
// all three, and the one-letter marks of the close and info buttons.
const std::set<std::string> kEveryLanguage = {"한국어", "English", "日本語", "언어 / Language / 言語",
                                              "OK",     "ON",      "OFF",    "X",
                                              "i"};

std::u32string Codepoints(const std::string& s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        auto b = static_cast<unsigned char>(s[i]);
        int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : 4;
        char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        for (int k = 1; k < len && i + static_cast<size_t>(k) < s.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(s[i + static_cast<size_t>(k)]) & 0x3F);
        out.push_back(c);
        i += static_cast<size_t>(len);
    }
    return out;
}

bool IsHangul(char32_t c) { return (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F); }
bool IsKanaOrHan(char32_t c) { return (c >= 0x3040 && c <= 0x30FF) || (c >= 0x4E00 && c <= 0x9FFF); }
bool IsLatinLetter(char32_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Why `text` does not belong on a screen in `language`, or empty when it does.
std::string Foreign(const std::string& text, int language) {
    if (kEveryLanguage.count(text)) return {};
    for (char32_t c : Codepoints(text)) {
        if (language != kKorean && IsHangul(c)) return "Hangul";
        if (language == kEnglish && IsKanaOrHan(c)) return "kana or kanji";
        if (language == kKorean && IsKanaOrHan(c)) return "kana or kanji";
        if (language != kEnglish && IsLatinLetter(c)) return "a Latin word";
    }
    return {};
}

// Every text a dump shows: on screen, in the message popup and waiting in its queue.
std::vector<std::pair<std::string, std::string>> ShownTexts(const json& dump) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const json& t : dump["texts"]) out.emplace_back(t["path"], t["text"]);
    if (dump["popup"].is_string()) out.emplace_back("popup", dump["popup"]);
    for (const json& q : dump["popupQueue"]) out.emplace_back("popupQueue", q);
    return out;
}

// A dump after each step of `steps`, labelled by the step's index.
json DumpingEachStep(const json& steps) {
    json out = json::array();
    for (size_t i = 0; i < steps.size(); ++i) {
        out.push_back(steps[i]);
        out.push_back({{"dump", "step" + std::to_string(i)}});
    }
    return out;
}

json Click(const std::string& path) { return {{"click", path}}; }

// The placement screen and every view and message that can be reached from it, then a won
// battle with its announcements. Played with the highest stage at 5, where the first stat-tree
// row and a unit unlock.
json Walk() {
    json steps = json::array();
    auto add = [&](const json& s) { steps.push_back(s); };
    add({{"frames", 1}});
    add(Click("mainUI/PlayButton"));  // no unit placed
    add(Click(kPopupClose));
    add(Click("mainUI/StageControls/StageChangeButton"));  // no number typed
    add(Click(kPopupClose));
    for (int grade = 1; grade <= 14; ++grade)
        add(Click("mainUI/PlacePannel/PlacementPanel/Grades/Grade" + std::to_string(grade)));
    add(Click("mainUI/PlacePannel/PlacementPanel/Grades/Grade1"));
    for (int entry = 0; entry < 5; ++entry) {
        add(Click(std::string(kRoster) + "Entry" + std::to_string(entry) + "/InfoButton"));
        for (const char* help : {"NameHelpButton", "InfoHelpButton1", "InfoHelpButton2", "InfoHelpButton3",
                                 "BattleHelpButton"}) {
            add(Click(std::string(kInfoPanel) + help));
            add(Click(kPopupClose));
        }
        add(Click(std::string(kInfoPanel) + "CloseButton"));
    }
    // Both refusals of place mode (the budget is 550 at stage 5), and the cap refusal of exchange
    // mode.
    add(Click(std::string(kRoster) + "Entry0"));
    for (float y : {18.75f, 19.25f, 19.75f}) add({{"dragWorld", {World(15.1f, y), World(17.4f, y)}}, {"frames", 20}});
    add(Click(kPopupClose));
    add(Click(std::string(kModes) + "ChangeButton"));
    add({{"tapWorld", World(15.25f, 21.75f)}});
    add(Click(kPopupClose));
    add(Click(std::string(kModes) + "PlaceButton"));
    add(Click(std::string(kRoster) + "Entry1"));
    for (float y : {20.25f, 20.75f, 21.25f}) add({{"dragWorld", {World(15.1f, y), World(17.4f, y)}}, {"frames", 20}});
    add(Click(kPopupClose));
    add(Click(std::string(kModes) + "RemoveButton"));
    add(Click(std::string(kModes) + "PlaceButton"));
    add(Click("mainUI/ClearAllButton"));
    // The stat tree: a choice, and the refusal of a second one in the same row.
    add(Click("mainUI/StatTreeButton"));
    add(Click("mainUI/StatTreeView/RootView/Page0/Row0/StatButton0"));
    add(Click("mainUI/StatTreeView/RootView/Page0/Row0/StatButton1"));
    add(Click(kPopupClose));
    add(Click("mainUI/StatTreeView/RootView/CloseButton"));
    add(Click("mainUI/SettingButton"));
    add(Click("mainUI/SettingView/RootView/Panel/RateButton"));
    add(Click("mainUI/RatePopupView/RootView/ButtonClose"));
    add(Click("mainUI/SettingView/RootView/Panel/CloseButton"));
    add({{"key", "Escape"}});  // the exit confirmation
    add({{"key", "Escape"}});
    for (const json& s : WinningArmy()) add(s);
    add(Click("mainUI/PlayButton"));
    add({{"frames", 30}});
    add({{"frames", 600}});  // won: the result and the unlock announcements
    add(Click("mainUI/ResultView/RootView/ReportButton"));
    add(Click("mainUI/BattleReportView/RootView/Panel/CloseButton"));
    return DumpingEachStep(steps);
}

struct LanguageCase {
    const char* name;
    int language;
};

void PrintTo(const LanguageCase& c, std::ostream* os) { *os << c.name; }

class LanguageWalkTest : public ScriptTest, public ::testing::WithParamInterface<LanguageCase> {
protected:
    void SeedLanguage(int highestStage, bool firstRunDone) {
        Seed(highestStage, firstRunDone);
        SeedSettings(firstRunDone, GetParam().language);
    }

    void ExpectAllIn(const ScriptRun& run) {
        ASSERT_EQ(run.code, 0) << run.err;
        ASSERT_FALSE(run.dumps.empty());
        std::set<std::string> reported;
        for (const json& d : run.dumps)
            for (auto& [path, text] : ShownTexts(d)) {
                std::string why = Foreign(text, GetParam().language);
                if (!why.empty() && reported.insert(path + text).second)
                    ADD_FAILURE() << GetParam().name << " screen, " << d["label"] << ", " << path << ": \"" << text
                                  << "\" holds " << why;
            }
    }
};

TEST_P(LanguageWalkTest, EveryViewAndMessageIsInTheChosenLanguage) {
    SeedLanguage(5, true);
    ScriptRun run = Run(Walk());
    ExpectAllIn(run);
    // The walk reached what it meant to.
    bool won = false, refusedStat = false;
    for (const json& d : run.dumps) {
        won = won || d["battleState"] == "End";
        refusedStat = refusedStat || (d["escapeStack"].size() == 2 && d["escapeStack"][0] == "StatTreeView" &&
                                      d["escapeStack"][1] == "SimplePopupView");
    }
    EXPECT_TRUE(won);
    EXPECT_TRUE(refusedStat);
}

TEST_P(LanguageWalkTest, TheTutorialAfterTheFirstRunChoiceIsInTheChosenLanguage) {
    SeedLanguage(1, false);
    const char* button = GetParam().language == kKorean    ? "KoreanButton"
                         : GetParam().language == kEnglish ? "EnglishButton"
                                                           : "JapaneseButton";
    ScriptRun run = Run(json::array({{{"dump", "choice"}},
                                     {{"click", std::string("mainUI/TutorialView/LanguageView/Panel/") + button}},
                                     {{"frames", 3}},
                                     {{"dump", "tutorial"}}}));
    ExpectAllIn(run);
    EXPECT_FALSE(TextsAt(run.Dump("tutorial"), "TutorialView/RootView/Panel/Title").empty());
}

const LanguageCase kLanguages[] = {{"Korean", kKorean}, {"English", kEnglish}, {"Japanese", kJapanese}};
INSTANTIATE_TEST_SUITE_P(Languages, LanguageWalkTest, ::testing::ValuesIn(kLanguages),
                         [](const ::testing::TestParamInfo<LanguageCase>& info) { return std::string(info.param.name); });

}  // namespace
