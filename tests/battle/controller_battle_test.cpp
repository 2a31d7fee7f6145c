/*
 * Plays battles from the placement screen to the result through the controller's own buttons, in a
 * scene stepped frame by frame. A test first writes the player's record, because starting the
 * scene builds the field from it; it then presses play, sets hit points by hand or reports the end
 * directly, and reads back the record, popups, effects and units. The state goes from Wait to
 * Play, to and from Pause, then to End, and the result view leads back to Wait. The rounding of
 * health percentages is tested apart, without a scene.
 */
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "battle/base_unit.h"
#include "battle/camera_mover.h"
#include "battle/hp_bar_view.h"
#include "battle/result_view.h"
#include "controller_fixture.h"
#include "engine/input.h"
#include "engine/time.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "ui/escape_system.h"

namespace {

using Deck = std::vector<UserBattleDataBase::UnitPlaceData>;

// Ally and Enemy index the controller's live lists, so they hold while the unit is on the field.
// An ASSERT that fails in a helper leaves the helper, not the test that called it.
class BattleControllerTest : public MainSceneTest {
protected:
    // One ally placed from the current deck, facing the stage's one enemy.
    void StartWithOneAlly(TestContent content = TestContent{}) {
        Record().GetCurPlaceDeck() = {UserBattleDataBase::UnitPlaceData(1, {2.25f, 1.75f})};
        Start(content);
        ASSERT_EQ(Battle().allyList.size(), 1u);
        ASSERT_EQ(Battle().enemyList.size(), 1u);
    }
    BaseUnit& Ally(size_t i = 0) { return *Battle().allyList[i]; }
    BaseUnit& Enemy(size_t i = 0) { return *Battle().enemyList[i]; }
    // One frame at a time, so the run stops in the very frame the battle ends; the limit turns a
    // battle that does not end into a failure instead of a hang.
    void RunUntilEnd(int maxFrames = 3000) {
        for (int i = 0; i < maxFrames && Battle().curBattleStateType != BattleStateType::End; ++i) Frames(1);
        ASSERT_EQ(Battle().curBattleStateType, BattleStateType::End);
    }
    // The message is in one of two text fields: the centre one counts when it is enabled,
    // otherwise the top one, which notices with an icon use.
    std::string PopupText() {
        SimplePopupView& p = Popup();
        return p.centerText->enabled() ? p.centerText->text : p.topText->text;
    }
    void CloseAllPopups() {
        while (Popup().IsActive()) Popup().Close();
    }
    size_t EscapeEntries() { return EscapeSystem::Inst()->escapeActions.size(); }
};

TEST_F(BattleControllerTest, PlayWithoutAllyIsRefusedAndStaysInPlacement) {
    Start();
    ASSERT_TRUE(Battle().allyList.empty());
    Battle().ButtonPlayBattle();
    EXPECT_EQ(Battle().curBattleStateType, BattleStateType::Wait);
    EXPECT_TRUE(Popup().IsActive());
    EXPECT_EQ(PopupText(), "하나 이상의 유닛을 배치해야 합니다.");
    EXPECT_EQ(EffectCount("battle_start"), 0);
    EXPECT_TRUE(Panel().gameObject()->activeSelf());
}

TEST_F(BattleControllerTest, PlayInitialisesAlliesThenEnemiesAndSwitchesTheGroups) {
    StartWithOneAlly();
    EXPECT_TRUE(Find("mainUI/PlayButton")->activeSelf());
    EXPECT_FALSE(Find("mainUI/PauseButton")->activeSelf());
    Battle().ButtonPlayBattle();
    EXPECT_EQ(Battle().curBattleStateType, BattleStateType::Play);
    EXPECT_EQ(EffectCount("battle_start"), 1);
    ASSERT_EQ(Battle().allyListTrans.size(), 1u);
    ASSERT_EQ(Battle().enemyListTrans.size(), 1u);
    EXPECT_EQ(Battle().allyListTrans[0], Ally().gameObject());
    EXPECT_EQ(Battle().enemyListTrans[0], Enemy().gameObject());
    EXPECT_TRUE(Ally().isAlly);
    EXPECT_FALSE(Enemy().isAlly);
    EXPECT_EQ(Ally().limitXMax, Battle().cameraMover->maxX);
    EXPECT_FALSE(Panel().gameObject()->activeSelf());
    EXPECT_TRUE(Battle().hpBarView->gameObject()->activeSelf());
    EXPECT_FALSE(Find("mainUI/PlayButton")->activeSelf());
    EXPECT_TRUE(Find("mainUI/PauseButton")->activeSelf());
    EXPECT_TRUE(Find("mainUI/ContinueButton")->activeSelf());
}

TEST_F(BattleControllerTest, LastAllyAndLastEnemyDyingInOneFrameIsOneLoss) {
    StartWithOneAlly();
    int highest = Record().highestStage;
    Battle().ButtonPlayBattle();
    Ally().hp = 0;
    Enemy().hp = 0;
    // Taken before the frame, since the deaths empty both lists and Ally() would then index past
    // the end.
    BaseUnit* ally = &Ally();
    BaseUnit* enemy = &Enemy();
    Frames(1);  // the battle's first frame: one fixed step decides Die, the frame pass runs both deaths
    EXPECT_TRUE(ally->isDie);
    EXPECT_TRUE(enemy->isDie);
    EXPECT_TRUE(Battle().allyList.empty());
    EXPECT_TRUE(Battle().enemyList.empty());
    EXPECT_EQ(Battle().curBattleStateType, BattleStateType::End);
    // With both sides gone at once the loss wins: it is reported a single time, and the highest
    // stage does not move.
    EXPECT_FALSE(Battle().resultView->won());
    EXPECT_EQ(Battle().resultView->resultText->text, "패배");
    EXPECT_EQ(EffectCount("lose"), 1);
    EXPECT_EQ(EffectCount("win"), 0);
    EXPECT_EQ(EscapeEntries(), 1u);
    EXPECT_EQ(Record().highestStage, highest);
}

TEST_F(BattleControllerTest, PauseFreezesTheFieldAndResumingDoesNotInitialiseAgain) {
    StartWithOneAlly();
    Battle().ButtonPlayBattle();
    Frames(20);
    ASSERT_EQ(Ally().curUnitState, UnitStateType::Move);
    // A value set by hand: if resuming prepared the units again, this loss of 7 would not be kept.
    Ally().hp -= 7;
    int hp = Ally().hp;
    engine::Vector3 pos = Ally().curPosition;

    Battle().ButtonPuase();
    Frames(30);
    EXPECT_EQ(Battle().curBattleStateType, BattleStateType::Pause);
    EXPECT_EQ(Ally().curPosition, pos);

    for (auto resume : {std::function<void()>([&] { Battle().ButtonPlayBattle(); }),
                        std::function<void()>([&] { Battle().ButtonContinue(); })}) {
        // On the first pass the battle is already paused and this is a second press; on the second
        // pass it pauses a running battle.
        Battle().ButtonPuase();
        resume();
        EXPECT_EQ(Battle().curBattleStateType, BattleStateType::Play);
        EXPECT_EQ(Ally().hp, hp);
        EXPECT_EQ(Battle().allyListTrans.size(), 1u);
        EXPECT_EQ(Battle().enemyListTrans.size(), 1u);
    }
    EXPECT_TRUE(Battle().hpBarView->gameObject()->activeSelf());
    // One for the start and one for just one of the two resumes; the other resume does not play
    // the effect.
    EXPECT_EQ(EffectCount("battle_start"), 2);
    Frames(5);
    EXPECT_GT(Ally().curPosition.x, pos.x);
}

TEST_F(BattleControllerTest, ReachingStage20AnnouncesInOrderShiftsDecksOnceAndNeverAgain) {
    TestContent content;
    // The second number is the stage a unit needs. Units 7 and 5 need 20 and are announced in this
    // roster order, not by idx; 3 at 19 is already open and 9 at 21 is still closed.
    content.units = {{1, 1, ""}, {7, 20, ""}, {3, 19, ""}, {5, 20, ""}, {9, 21, ""}};
    content.stageCount = 25;
    content.statTree = R"({"lists": [
        {"idx": 1, "requiredHighestStageNum": 5, "bonusStatDatas": [{"statType": 6, "point": 1}]},
        {"idx": 2, "requiredHighestStageNum": 20, "bonusStatDatas": [{"statType": 6, "point": 1}]},
        {"idx": 3, "requiredHighestStageNum": 20, "bonusStatDatas": [{"statType": 7, "point": 1}]}]})";
    Record().highestStage = 19;
    Record().lateSelectStageNum = 19;
    // Stages 1 to 19 count as rewarded already, so that stage 20 is the one reward this win can
    // bring.
    Record().rewardedStageNums.clear();
    for (int s = 1; s <= 19; ++s) Record().rewardedStageNums.push_back(s);
    Record().placeList[1] = {UserBattleDataBase::UnitPlaceData(1, {0.25f, 0.25f})};
    Record().placeList[2] = {UserBattleDataBase::UnitPlaceData(1, {1.75f, 2.75f}),
                             UserBattleDataBase::UnitPlaceData(1, {0.75f, 0.25f})};
    StartWithOneAlly(content);
    Battle().ButtonPlayBattle();
    Enemy().hp = 0;
    RunUntilEnd();
    ASSERT_TRUE(Battle().resultView->won());
    EXPECT_EQ(Record().highestStage, 20);
    EXPECT_EQ(Record().rewardedStageNums.back(), 20);

    // Units of the roster in roster order with their icons, then the trait once, then the space.
    ASSERT_TRUE(Popup().IsActive());
    EXPECT_TRUE(Popup().topText->enabled());
    EXPECT_EQ(Popup().topText->text, "새로운 병사를 사용할 수 있습니다.");
    EXPECT_EQ(Popup().centerImage->sprite, "7");
    const auto& queue = Popup().queuedNotices();
    // Four notices in all: the first is on show and no longer in the queue, which holds the other
    // three.
    ASSERT_EQ(queue.size(), 3u);
    EXPECT_EQ(queue[0].text, "새로운 병사를 사용할 수 있습니다.");
    EXPECT_EQ(queue[0].iconImage, "5");
    EXPECT_EQ(queue[1].text, "새로운 특성을 찍을 수 있습니다.");
    EXPECT_EQ(queue[1].iconImage, "");
    EXPECT_EQ(queue[2].text, "20스테이지 보상으로 배치가능한 공간이 +1 늘어났습니다.");
    EXPECT_EQ(queue[2].iconImage, "");

    // Each of the three decks moves right by 0.5, the width of one column: 2.25 becomes 2.75 and
    // 0.25 becomes 0.75. As the area grows from 2.5 to 3, a unit at 2.25 thus keeps its distance
    // of 0.25 from the front edge.
    EXPECT_EQ(Record().placeList[0], (Deck{UserBattleDataBase::UnitPlaceData(1, {2.75f, 1.75f})}));
    EXPECT_EQ(Record().placeList[1], (Deck{UserBattleDataBase::UnitPlaceData(1, {0.75f, 0.25f})}));
    EXPECT_EQ(Record().placeList[2], (Deck{UserBattleDataBase::UnitPlaceData(1, {2.25f, 2.75f}),
                                           UserBattleDataBase::UnitPlaceData(1, {1.25f, 0.25f})}));
    EXPECT_EQ(Ally().gameObject()->position(), Ally().curPosition);  // the units on the field stay put

    // The next battle, lost while the highest stage is still 20, says nothing and moves nothing.
    CloseAllPopups();
    Battle().resultView->ButtonNext();
    ASSERT_EQ(Record().lateSelectStageNum, 20);
    EXPECT_EQ(Panel().GetPlaceSpace(), 6);
    EXPECT_EQ(Ally().gameObject()->position().x, 15 + 2.75f);
    Battle().ButtonPlayBattle();
    Ally().hp = 0;
    RunUntilEnd();
    EXPECT_FALSE(Battle().resultView->won());
    EXPECT_FALSE(Popup().IsActive());
    EXPECT_TRUE(Popup().queuedNotices().empty());
    EXPECT_EQ(Record().placeList[0], (Deck{UserBattleDataBase::UnitPlaceData(1, {2.75f, 1.75f})}));
    EXPECT_EQ(std::count(Record().rewardedStageNums.begin(), Record().rewardedStageNums.end(), 20), 1);
}

TEST_F(BattleControllerTest, WinningBelowTheHighestStageChangesNothing) {
    Record().highestStage = 3;
    Record().lateSelectStageNum = 1;
    StartWithOneAlly();
    Battle().ButtonPlayBattle();
    // Reports the end without fighting it out. The first report decides, so the loss after it
    // neither changes the result nor plays its effect.
    Battle().OnGameEnd(true);
    Battle().OnGameEnd(false);  // a second report is ignored
    EXPECT_TRUE(Battle().resultView->won());
    EXPECT_EQ(Record().highestStage, 3);
    EXPECT_FALSE(Popup().IsActive());
    EXPECT_EQ(EffectCount("win"), 1);
    EXPECT_EQ(EffectCount("lose"), 0);
}

TEST_F(BattleControllerTest, WinningTheLastStageKeepsTheHighestStageAtTheLast) {
    Record().highestStage = 3;
    Record().lateSelectStageNum = 3;
    Record().rewardedStageNums = {1, 2, 3};
    StartWithOneAlly();
    Battle().ButtonPlayBattle();
    Battle().OnGameEnd(true);
    EXPECT_EQ(Record().highestStage, 3);
    Battle().resultView->ButtonNext();
    EXPECT_EQ(Record().lateSelectStageNum, 3);
    EXPECT_EQ(PopupText(), "다음 스테이지가 없습니다.");
    EXPECT_EQ(Battle().curBattleStateType, BattleStateType::Wait);
}

TEST_F(BattleControllerTest, ResultViewLeadsBackToTheRightStageEveryWay) {
    struct Case {
        const char* way;
        bool win;
        int expectedStage;
    };
    // The back key takes the natural way on: the next stage after a win (2 to 3), the same stage
    // after a loss. Next after a loss is no case, as that button is hidden then.
    const Case cases[] = {
        {"back key", true, 3}, {"back key", false, 2}, {"replay", true, 2},
        {"replay", false, 2},  {"next", true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.way) + (c.win ? " after a win" : " after a loss"));
        // Each case gets a scene of its own. The first TearDown undoes the SetUp that gtest ran,
        // and the last SetUp is undone by gtest's own TearDown, so the pairs stay balanced.
        TearDown();
        SetUp();
        Record().highestStage = 3;
        Record().lateSelectStageNum = 2;
        Record().rewardedStageNums = {1, 2, 3};
        StartWithOneAlly();
        Battle().ButtonPlayBattle();
        Battle().OnGameEnd(c.win);
        ASSERT_EQ(Battle().resultView->resultText->text, c.win ? "승리" : "패배");
        EXPECT_EQ(Battle().resultView->resetButtonObj->activeSelf(), c.win);
        EXPECT_EQ(Battle().resultView->nextButtonObj->activeSelf(), c.win);
        EXPECT_EQ(Battle().resultView->failedButtonObj->activeSelf(), !c.win);
        std::string way = c.way;
        if (way == "back key") {
            engine::ScriptedInput key;
            // Input is queued for a frame still to come, the one Frames(1) then runs; the view
            // answers the key's release.
            key.frame = engine::Time::frameCount() + 1;
            key.kind = engine::ScriptedInput::Kind::KeyRelease;
            key.key = engine::KeyCode::Escape;
            backend_->Queue(key);
            Frames(1);
        } else if (way == "replay") {
            Find(c.win ? "mainUI/ResultView/RootView/ResetButton" : "mainUI/ResultView/RootView/FailedButton")
                ->GetComponent<engine::Button>()
                ->Click();
        } else {
            Find("mainUI/ResultView/RootView/NextButton")->GetComponent<engine::Button>()->Click();
        }
        EXPECT_EQ(Record().lateSelectStageNum, c.expectedStage);
        EXPECT_EQ(Battle().curBattleStateType, BattleStateType::Wait);
        EXPECT_FALSE(Battle().resultView->rootView->activeSelf());
        // The result view's entry must be gone, or the back key would still act on a closed view.
        EXPECT_EQ(EscapeEntries(), 0u);
    }
}

TEST_F(BattleControllerTest, TypedStageNumbers) {
    struct Case {
        const char* typed;
        const char* message;  // nullptr: accepted
        int stage;
    };
    // Two kinds of refusal. Text that is not a whole number is refused first: 3.0 has a decimal
    // part, and 99999999999 does not fit in 32 bits. A number must then lie from 1 to the highest
    // stage, here 3, so 0, -2 and 4 fail. Blanks around the number and a plus sign are accepted.
    const Case cases[] = {
        {"abc", "숫자를 입력해주세요.", 1},
        {"", "숫자를 입력해주세요.", 1},
        {"3.0", "숫자를 입력해주세요.", 1},
        {"99999999999", "숫자를 입력해주세요.", 1},
        {"0", "클리어한 스테이지만 입력가능합니다.", 1},
        {"-2", "클리어한 스테이지만 입력가능합니다.", 1},
        {"4", "클리어한 스테이지만 입력가능합니다.", 1},
        {" 3 ", nullptr, 3},
        {"+2", nullptr, 2},
    };
    Record().highestStage = 3;
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("typed \"") + c.typed + "\"");
        // Reset for each case, as an accepted number changes it; a refused one must leave it at 1.
        Record().lateSelectStageNum = 1;
        Battle().stageNumInput->text = c.typed;
        Battle().ButtonStageChange();
        EXPECT_EQ(Record().lateSelectStageNum, c.stage);
        EXPECT_EQ(Popup().IsActive(), c.message != nullptr);
        if (c.message) {
            EXPECT_EQ(PopupText(), c.message);
        }
        EXPECT_EQ(Battle().curStageText->text, std::to_string(Record().lateSelectStageNum));
        while (Popup().IsActive()) Popup().Close();
    }
}

TEST_F(BattleControllerTest, StageLoadPlacesEnemiesAtTheirOffsetsAndSetsTheFieldEdge) {
    TestContent content;
    content.enemies = R"([{"idx": 1, "position": {"x": 0.25, "y": 1.75}}, {"idx": 1, "position": {"x": 2.25, "y": 0.25}}])";
    Start(content);
    ASSERT_EQ(Battle().enemyList.size(), 2u);
    // Player's area 15 to 17.5 (5 columns), enemy area from 21 to 23.5.
    EXPECT_EQ(Panel().placeXLimit, 17.5f);
    EXPECT_EQ(Panel().enemyXOffset, 21.0f);
    EXPECT_EQ(Panel().enemyXLimit, 23.5f);
    // Offset plus the content's position: 21 + 0.25 and 18.5 + 1.75. Quarters are exact in binary,
    // so the floats can be compared for equality.
    EXPECT_EQ(Enemy(0).gameObject()->position(), engine::Vector3(21.25f, 20.25f, 0));
    EXPECT_EQ(Enemy(1).gameObject()->position(), engine::Vector3(23.25f, 18.75f, 0));
    CameraMover& mover = *Battle().cameraMover;
    EXPECT_EQ(mover.maxX, std::max(23.5f + 1.5f, mover.cameraXOffset + 20.5f));
    EXPECT_EQ(Battle().highestStageText->text, "1 / 3");
    EXPECT_EQ(Battle().curStageText->text, "1");
    // Reloading replaces the enemies rather than adding to them.
    Battle().ButtonLoadStage();
    Frames(1);
    EXPECT_EQ(Battle().enemyList.size(), 2u);
}

TEST_F(BattleControllerTest, HealthBarsShowEachSidesShare) {
    Record().GetCurPlaceDeck() = {UserBattleDataBase::UnitPlaceData(1, {2.25f, 1.75f}),
                                  UserBattleDataBase::UnitPlaceData(1, {2.25f, 1.25f}),
                                  UserBattleDataBase::UnitPlaceData(1, {2.25f, 0.75f})};
    Start();
    Battle().ButtonPlayBattle();
    HpBarView& bars = *Battle().hpBarView;
    ASSERT_EQ(bars.allyMaxHp, 150);
    EXPECT_EQ(bars.allyText->text, "100");
    EXPECT_EQ(bars.enemyText->text, "100");
    EXPECT_EQ(bars.allyHpBar->localScale(), engine::Vector3(1, 1, 1));
    Battle().ButtonPuase();  // the bars refresh through a pause
    struct Case {
        int hp[3];
        const char* text;
    };
    // The share is of the 150 at the start, three units of 50: 50 left is 33.3 percent, shown as
    // 33, and 7 left is 4.67 percent, shown as 05. The last case goes back up to full.
    const Case cases[] = {{{20, 20, 10}, "33"}, {{7, 0, 0}, "05"}, {{0, 0, 0}, "00"}, {{50, 50, 50}, "100"}};
    for (const Case& c : cases) {
        // The pause also keeps units at 0 from dying, so the list still holds all three for the
        // next case.
        for (int i = 0; i < 3; ++i) Battle().allyList[static_cast<size_t>(i)]->hp = c.hp[i];
        Frames(30);
        EXPECT_EQ(bars.allyText->text, c.text);
        float sum = static_cast<float>(c.hp[0] + c.hp[1] + c.hp[2]);
        EXPECT_EQ(bars.allyHpBar->localScale().x, sum / 150.0f);
        EXPECT_EQ(bars.enemyText->text, "100");
    }
}

TEST(HpBarViewFormat, TwoDigitsAtLeastHalvesAwayFromZero) {
    struct Case {
        float percent;
        const char* text;
    };
    // 4.5 gives 05 where rounding halves to even would give 04, and 99.5 fills up to 100. The sign
    // of -4.5 is not one of the two digits, so it reads -05.
    const Case cases[] = {{100, "100"}, {100.0f / 3.0f, "33"}, {4.6f, "05"}, {0, "00"},    {4.5f, "05"},
                          {57.4f, "57"}, {99.5f, "100"},       {0.49f, "00"}, {9.5f, "10"}, {-4.5f, "-05"}};
    for (const Case& c : cases) EXPECT_EQ(HpBarView::FormatPercent(c.percent), c.text) << c.percent;
}

}  // namespace
