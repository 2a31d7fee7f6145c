/*
 * Opens the unit info popup on three hand-made unit rows and compares its texts with exact
 * strings. The fixture fills a small translation table and builds the placement scene with those
 * rows; a test then opens the popup, presses its buttons or changes the language, and reads the
 * text objects back. Help buttons lead on to the shared message box, which opens over the popup
 * and queues what it is given. A last test stands apart from the fixture and loads the shipped
 * content to check that the explanations have translations.
 */
#include <gtest/gtest.h>

#include "../placement/roster_scene_fixture.h"
#include "data/content_loader.h"

namespace {

class UnitInfoTest : public PlacementSceneTest {
protected:
    void SetUp() override {
        PlacementSceneTest::SetUp();
        // Each entry holds a number, the key, then the Korean, English and Japanese text. Some
        // keys are Korean words and others English ones such as Small, so a label that shows its
        // raw key is noticed in at least one language.
        localization = {
            {1, "검사", "검사", "Swordsman", "剣士"},       {2, "궁수", "궁수", "Archer", "弓兵"},
            {3, "치유사", "치유사", "Healer", "ヒーラー"},   {4, "등급", "등급", "★", "★"},
            {5, "식량", "식량", "Provisions", "食糧"},       {6, "Small", "소형", "Small", "小型"},
            {7, "Middle", "중형", "Medium", "中型"},         {8, "Attacker", "공격형", "Attacker", "攻撃型"},
            {9, "Supporter", "지원형", "Supporter", "支援型"}, {10, "Physics", "물리", "Physical", "物理"},
            {11, "Magic", "마법", "Magic", "魔法"},          {12, "Melee", "근접", "Melee", "近接"},
            {13, "Distance", "원거리", "Ranged", "遠距離"},  {14, "위력", "위력", "Power", "威力"},
            {15, "기절", "기절", "Stun", "気絶"},            {16, "흡혈", "흡혈", "Life Steal", "吸血"},
            {17, "지원", "지원", "Support", "支援"},         {18, "재생", "재생", "Regeneration", "再生"},
        };
        // The order matters: the battle test takes the melee row as the first entry of unitDatas.
        Build({Melee(), Ranged(), Healer()});
    }

    // The second argument of Row is a grade counted from 0 and the last is the food cost: 0 and 20
    // are shown as grade 1 and food 20. The ranged row's 13 likewise appears as grade 14.
    static BaseUnitData Melee() {
        BaseUnitData row = Row(1, 0, 1, 20);
        row.name = "검사";
        row.power = 3;
        row.vitality = 4;
        row.attackSpeed = 2;
        row.moveSpeed = 5;
        return row;
    }
    static BaseUnitData Ranged() {
        BaseUnitData row = Row(2, 13, 30, 140);
        row.name = "궁수";
        row.scaleType = UnitScaleType::Middle;
        row.damageType = UnitDamageType::Magic;
        row.attackType = UnitDistanceType::Distance;
        row.range = 8;
        row.area = 2;
        row.count = 3;
        row.stun = 2;
        row.vampire = 1;
        return row;
    }
    static BaseUnitData Healer() {
        BaseUnitData row = Row(3, 2, 1, 60);
        row.name = "치유사";
        row.unitType = UnitType::Supporter;
        row.attackType = UnitDistanceType::Distance;
        // Power and weight are negative to check that a minus sign is shown and that an ability
        // below zero still gets its line.
        row.power = -2;
        row.support = 3;
        row.hpRegen = 2;
        row.weight = -1;
        return row;
    }

    // (k, text) of every ability line shown.
    std::vector<std::pair<int, std::string>> AbilityLines() {
        std::vector<std::pair<int, std::string>> out;
        for (int k = 0; k < UnitInfoPopupView::kStatCount; ++k)
            if (infoPopup->statObjs[static_cast<size_t>(k)]->activeSelf())
                out.emplace_back(k, infoPopup->statTexts[static_cast<size_t>(k)]->text);
        return out;
    }
};

TEST_F(UnitInfoTest, MeleeUnitWithoutAbilities) {
    infoPopup->Open(Melee());
    EXPECT_TRUE(infoPopup->IsActive());
    EXPECT_EQ(infoPopup->iconImage->sprite, "1");
    EXPECT_EQ(infoPopup->nameText->text, "1등급 검사");
    EXPECT_EQ(infoPopup->infoText1->text, "식량 20  소형  공격형  물리  근접");
    EXPECT_EQ(infoPopup->infoText2->text, "위력 3  활력 4  공격속도 2  이동속도 5");
    // None of these three is set in Melee, so the ones come from what Row fills in.
    EXPECT_EQ(infoPopup->infoText3->text, "거리 1  범위 1  대상 1");
    EXPECT_TRUE(AbilityLines().empty());
}

TEST_F(UnitInfoTest, RangedUnitShowsItsAbilitiesAtTheirPlaces) {
    infoPopup->Open(Ranged());
    EXPECT_EQ(infoPopup->nameText->text, "14등급 궁수");
    EXPECT_EQ(infoPopup->infoText1->text, "식량 140  중형  공격형  마법  원거리");
    EXPECT_EQ(infoPopup->infoText3->text, "거리 8  범위 2  대상 3");
    // Stun keeps place 2 and life steal place 13; shown lines are not renumbered to close the gaps
    // between them.
    EXPECT_EQ(AbilityLines(), (std::vector<std::pair<int, std::string>>{{2, "기절 2"}, {13, "흡혈 1"}}));
}

TEST_F(UnitInfoTest, SupporterShowsNegativeValuesAndTheRowsOwnNumbers) {
    db->statTreeDatas->lists.push_back({7, 1, {StatData{StatTreeDataType::power, 5}}});
    Record().SetStatTreeContent(7, 1);
    // The bonuses are cached, so the flag has to be set after the choice changes or the old sums
    // would still be used.
    StatTreeBonus::Inst().isDirtyStatTree = true;

    infoPopup->Open(Healer());
    EXPECT_EQ(infoPopup->nameText->text, "3등급 치유사");
    EXPECT_EQ(infoPopup->infoText1->text, "식량 60  소형  지원형  물리  원거리");
    EXPECT_EQ(infoPopup->infoText2->text, "위력 -2  활력 0  공격속도 0  이동속도 0") << "no stat-tree bonus";
    EXPECT_EQ(AbilityLines(),
              (std::vector<std::pair<int, std::string>>{{1, "무게 -1"}, {12, "지원 3"}, {14, "재생 2"}}));
}

TEST_F(UnitInfoTest, TheBattleLineShowsWhatTheBattleComputesWithTheStatTreeBonuses) {
    infoPopup->Open(Melee());
    // Power 3, cost 20: (3 x 1.2 + 15) x 3 = 55.8; vitality 4: (4 x 4 + 50) x 3 = 198; attack speed
    // 2 points refills 0.02 x 1.3 a frame, past 4.84 after 187 frames; range 1 reaches 0.75.
    EXPECT_EQ(infoPopup->battleText->text, "전투 수치 :  피해 55  생명력 198  공격 간격 3.12초  사정거리 0.75");
    // A stat-tree choice of 5 power: (8 x 1.2 + 15) x 3 = 73.8. The row's own line keeps 3.
    db->statTreeDatas->lists.push_back({7, 1, {StatData{StatTreeDataType::power, 5}}});
    Record().SetStatTreeContent(7, 1);
    StatTreeBonus::Inst().isDirtyStatTree = true;
    infoPopup->Open(Melee());
    EXPECT_EQ(infoPopup->battleText->text, "전투 수치 :  피해 73  생명력 198  공격 간격 3.12초  사정거리 0.75");
    EXPECT_EQ(infoPopup->infoText2->text, "위력 3  활력 4  공격속도 2  이동속도 5");
    // The battle's own numbers for that row, as a placed ally gets them.
    BaseUnit unit;
    // The stat-tree choice made above is still in force, so the unit gets 73 and not 55. This ties
    // the popup's text to the same calculation the battle uses.
    unit.DeriveBattleStats(&db->unitDatas[0], true);
    EXPECT_EQ(unit.damage, 73);
    EXPECT_EQ(unit.maxHp, 198);
}

TEST_F(UnitInfoTest, ReopeningRefillsEveryLine) {
    infoPopup->Open(Ranged());
    infoPopup->Close();
    infoPopup->Open(Melee());
    EXPECT_EQ(infoPopup->nameText->text, "1등급 검사");
    EXPECT_TRUE(AbilityLines().empty());
}

TEST_F(UnitInfoTest, MemberNamesAndLabelsInTheChosenLanguage) {
    // Language 10 reads the English column; the cases below use 22 for Japanese and 23 for Korean.
    // It is set before Open, which writes the texts.
    UserInfoDataBase::Inst().language = 10;
    infoPopup->Open(Ranged());
    EXPECT_EQ(infoPopup->nameText->text, "14★ Archer");
    EXPECT_EQ(infoPopup->infoText1->text, "Provisions 140  Medium  Attacker  Magic  Ranged");
    EXPECT_EQ(AbilityLines(), (std::vector<std::pair<int, std::string>>{{2, "Stun 2"}, {13, "Life Steal 1"}}));
}

TEST_F(UnitInfoTest, HelpButtonsOpenTheirExplanationInTheChosenLanguage) {
    const std::string stun = "기절 : 공격, 이동, 생명재생을 멈춘다.";
    const std::string line3 =
        "거리 : 적을 공격할 수 있는 좌우 거리\n범위 : 적을 공격할 수 있는 상하 거리\n"
        "대상 : 한 번에 피해를 입힐 수 있는 대상의 수";
    // The Japanese text is left empty on purpose, so that the lookup has to fall back to the key.
    db->localizationsDatas.push_back({19, stun, stun, "Stun : stops attacking, moving and regeneration.", ""});
    db->localizationsDatas.push_back({20, line3, line3, "Range\nArea\nTargets", "射程\n範囲\n対象"});
    struct Case {
        int32_t language;
        const char* button;
        std::string text;
    } cases[] = {
        {10, "Panel/Stats/Stat2/HelpButton", "Stun : stops attacking, moving and regeneration."},
        {22, "Panel/Stats/Stat2/HelpButton", stun},  // no Japanese: the key
        {10, "Panel/InfoHelpButton3", "Range\nArea\nTargets"},
        {22, "Panel/InfoHelpButton3", "射程\n範囲\n対象"},
        {23, "Panel/InfoHelpButton3", line3},
        // Not in the table: the key, in every language.
        {10, "Panel/Stats/Stat13/HelpButton", "흡혈 : 입힌 피해의 일정량을 흡수하여 자신의 생명력을 회복한다."},
        {10, "Panel/NameHelpButton", "등급이 높을수록 공격력과 생명력이 상승합니다."},
    };
    for (const Case& c : cases) {
        UserInfoDataBase::Inst().language = c.language;
        infoPopup->Open(Ranged());
        Click(std::string("mainUI/UnitInfoPopupView/RootView/") + c.button);
        EXPECT_TRUE(messages->IsActive());
        EXPECT_TRUE(messages->centerText->enabled()) << "shown without an icon";
        EXPECT_EQ(messages->centerText->text, c.text) << c.button << " in " << c.language;
        // Closed before the next case, because a message box that is still open would queue the
        // next explanation instead of showing it.
        messages->Close();
        EXPECT_TRUE(infoPopup->IsActive()) << "the explanation opens over the popup";
    }
}

TEST_F(UnitInfoTest, ExplanationsQueueAndAnUnknownNumberShowsEmpty) {
    // The handler is called directly, without opening the popup. The first explanation is shown
    // and the second waits behind it.
    infoPopup->ButtonShowStatInfo(1);
    infoPopup->ButtonShowStatInfo(999);
    EXPECT_EQ(messages->centerText->text, "밀기 : 적을 뒤로 밀쳐낸다.");
    messages->Close();
    // Still active after one Close, because the queued explanation takes over. Number 999 has no
    // text, yet it is shown as an empty message and not dropped.
    EXPECT_TRUE(messages->IsActive());
    EXPECT_EQ(messages->centerText->text, "");
}

TEST_F(UnitInfoTest, CloseButtonAndBackKeyClose) {
    infoPopup->Open(Melee());
    Click("mainUI/UnitInfoPopupView/RootView/Panel/CloseButton");
    EXPECT_FALSE(infoPopup->IsActive());

    infoPopup->Open(Melee());
    int64_t next = engine::Time::frameCount() + 1;
    backend_->Queue({next, engine::ScriptedInput::Kind::KeyPress, {}, engine::KeyCode::Escape, {}});
    backend_->Queue({next + 1, engine::ScriptedInput::Kind::KeyRelease, {}, engine::KeyCode::Escape, {}});
    // The press and the release take two frames; the third lets what follows from them settle
    // before the check.
    Frames(3);
    EXPECT_FALSE(infoPopup->IsActive());
}

}  // namespace

// Runs without the fixture, so it makes its own database from the content folder and clears the
// scene itself at the end.
TEST(UnitInfoShippedTable, EveryExplanationHasItsEnglishAndJapaneseText) {
    auto* db = engine::GameObject::Create("GameDataBase")->AddComponent<GameDataBase>();
    AssignContent(*db, LoadContentAssets(FL_SOURCE_DIR "/content"));
    db->Load();
    std::vector<int32_t> nums = {100, 101, 102, 103, 104};
    // The stat lines bring their own explanation numbers, so a line added to the popup is checked
    // here without touching this test.
    for (const auto& line : UnitInfoPopupView::StatLines()) nums.push_back(line.infoNum);
    for (int32_t num : nums) {
        const std::string key = UnitInfoPopupView::StatInfoText(num);
        ASSERT_FALSE(key.empty()) << num;
        for (int32_t language : {10, 22}) {
            // A lookup without a translation returns the key itself, so getting the key back means
            // the text is missing.
            EXPECT_NE(db->FindLocalizationsText(key, language), key) << num << " has no text in " << language;
        }
    }
    engine::Scene::Current().Clear();
}
