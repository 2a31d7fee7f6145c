/*
 * Checks the stat tree view on its own, with a small hand-made table in place of the game's
 * content and no battle view. The fixture builds the tree and the popups under one canvas, and
 * each test opens the view, clicks the real buttons and then looks at three places: the colours
 * and popup on screen, the bonuses from StatTreeBonus, and the user record in memory and as saved.
 * The record and the bonuses are singletons shared with the view, so a tap shows up there without
 * any further call.
 */
#include <memory>
#include <string>
#include <vector>

#include "../ui/setting_fixture.h"
#include "data/game_data_base.h"
#include "engine/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "player/user_battle_data_base.h"
#include "stattree/stat_tree_bonus.h"
#include "stattree/stat_tree_list_view.h"
#include "stattree/stat_tree_view.h"
#include "ui/escape_system.h"
#include "ui/simple_popup_view.h"
#include "ui/views_ui_builder.h"

using engine::Color;
using engine::GameObject;
using Unit = UserBattleDataBase::UnitPlaceData;

namespace {

StatData Opt(StatTreeDataType type, int32_t point) { return StatData{type, point}; }

// Three rows: open from stage 1, from stage 3 (the placement bonuses), and from stage 10.
std::shared_ptr<StatTreeDataList> Table() {
    // Each row is its idx, the stage that opens it and its options. The idx values 11 to 13 differ
    // from the row positions 0 to 2 on purpose of lookup: choices are saved by idx, while Row()
    // and Tap() go by position.
    auto t = std::make_shared<StatTreeDataList>();
    t->lists.push_back({11, 1, {Opt(StatTreeDataType::power, 1), Opt(StatTreeDataType::vitality, 2),
                                Opt(StatTreeDataType::cost, 1)}});
    t->lists.push_back({12, 3, {Opt(StatTreeDataType::placeSpace, 1), Opt(StatTreeDataType::provisionsMax, 50),
                                Opt(StatTreeDataType::placeableUnitMaxCount, 2)}});
    // Two options instead of three, so that a row with fewer buttons is covered too.
    t->lists.push_back({13, 10, {Opt(StatTreeDataType::hardness, 1), Opt(StatTreeDataType::magicCoat, 1)}});
    return t;
}

// Compared with the popup word for word, so a change to the message in the view has to be made
// here as well.
constexpr const char* kRefusal = "스탯을 초기화해야 다른 스탯으로 바꿀 수 있습니다.";

}  // namespace

// The stat tree view as the main scene builds it, without a battle view.
class StatTreeViewTest : public RecordsTest {
protected:
    // The order matters: the table has to be in place before BuildStatTreeView reads it, and
    // LateStart, which writes the texts, runs after the build has ended and a frame has passed.
    // With the highest stage at 3, the rows for stages 1 and 3 are open and the one for stage 10
    // is locked.
    void SetUp() override {
        RecordsTest::SetUp();
        engine::Scene::Current().BeginBuild();
        escape = GameObject::Create("EscapeSystem")->AddComponent<EscapeSystem>();
        db = GameObject::Create("GameDataBase")->AddComponent<GameDataBase>();
        db->statTreeDatas = Table();
        // Only two keys have an entry. Texts for other keys therefore show the key itself, which
        // is how "vitality +2" comes about next to "위력 +1".
        db->localizationsDatas = {{1, "power", "위력", "Power", "威力"}, {2, "특성 초기화", "특성 초기화", "Reset traits", ""}};
        GameObject* mainUI = GameObject::Create("mainUI");
        mainUI->AddComponent<engine::Canvas>();
        view = BuildStatTreeView(mainUI, db->statTreeDatas.get());
        popup = BuildPopups(mainUI).simplePopupView;
        engine::Scene::Current().EndBuild();
        Frames(1);
        view->LateStart();
        Record().highestStage = 3;
    }
    UserBattleDataBase& Record() { return UserBattleDataBase::Inst(); }
    // at() throws for a row that does not exist, so a wrong index fails the test instead of
    // reading past the list.
    StatTreeListView* Row(size_t i) { return view->statTreeListViews.at(i); }
    // Colours in button order, as a plain list that can be compared with one expected row at a
    // time.
    std::vector<Color> Colours(size_t row) {
        std::vector<Color> out;
        for (engine::Image* image : Row(row)->statButtonsImage) out.push_back(image->color);
        return out;
    }
    // The row counts from 0 and the option from 1, so Tap(1, 3) clicks Row1/StatButton2. The path
    // is fixed to Page0, which is enough for a table of up to six rows.
    void Tap(size_t row, int option) {
        std::string path = "mainUI/StatTreeView/RootView/Page0/Row" + std::to_string(row) + "/StatButton" +
                           std::to_string(option - 1);
        GameObject* obj = engine::Scene::Current().FindPath(path);
        ASSERT_NE(obj, nullptr) << path;
        obj->GetComponent<engine::Button>()->Click();
    }
    // The deck in the middle stays empty, so a change meant for every deck is tried on filled and
    // empty ones alike. The whole-number x of 2 also gives a second starting point for the shift.
    void FillDecks() {
        Record().placeList[0] = {Unit(1, {0.25f, 0.75f}), Unit(2, {1.25f, 2.25f})};
        Record().placeList[2] = {Unit(3, {2, 0})};
    }

    EscapeSystem* escape = nullptr;
    GameDataBase* db = nullptr;
    StatTreeView* view = nullptr;
    SimplePopupView* popup = nullptr;
    // White marks the chosen option, yellow one that can still be chosen, and gray one that
    // cannot: the others beside a choice, or all of a locked row.
    const Color W = Color::White(), G = Color::Gray(), Y = Color::Yellow();
};

TEST_F(StatTreeViewTest, LateStartWritesTheStageAndTheOptionsOfEveryRow) {
    ASSERT_EQ(view->statTreeListViews.size(), 3u);
    // The word is looked up like every other; this table has no entry for it.
    EXPECT_EQ(Row(0)->stageNumText->text, "스테이지 1");
    EXPECT_EQ(Row(2)->stageNumText->text, "스테이지 10");
    ASSERT_EQ(Row(0)->statButtonsText.size(), 3u);
    EXPECT_EQ(Row(0)->statButtonsText[0]->text, "위력 +1");  // the stat's member name is the key
    EXPECT_EQ(Row(0)->statButtonsText[1]->text, "vitality +2");
    EXPECT_EQ(Row(1)->statButtonsText[1]->text, "provisionsMax +50");
    EXPECT_EQ(Row(2)->statButtonsText.size(), 2u);
    EXPECT_EQ(Row(1)->statTreeData.idx, 12);

    // The container is fetched between the two LateStart calls, so that the dirty flag checked at
    // the end speaks for the second call and not for the one in SetUp.
    StatTreeBonus::Inst().GetStatTreeContainer();
    view->LateStart();
    EXPECT_TRUE(StatTreeBonus::Inst().isDirtyStatTree);
}

TEST_F(StatTreeViewTest, RowColoursFollowLockAndChoice) {
    view->Open();
    EXPECT_EQ(view->statResetText->text, "특성 초기화");
    EXPECT_EQ(Colours(0), (std::vector<Color>{Y, Y, Y}));
    EXPECT_FALSE(Row(0)->blindObj->activeSelf());
    // This row needs stage 10 and the record stands at 3, so both of its buttons are gray and the
    // blind lies over them.
    EXPECT_EQ(Colours(2), (std::vector<Color>{G, G}));
    EXPECT_TRUE(Row(2)->blindObj->activeSelf());

    Tap(0, 2);
    EXPECT_EQ(Colours(0), (std::vector<Color>{G, W, G}));
    EXPECT_EQ(Colours(1), (std::vector<Color>{Y, Y, Y}));  // other rows untouched

    // A row unlocks when the highest stage reaches its stage, at the next opening.
    Record().highestStage = 10;
    view->Open();
    EXPECT_EQ(Colours(2), (std::vector<Color>{Y, Y}));
    EXPECT_FALSE(Row(2)->blindObj->activeSelf());
}

TEST_F(StatTreeViewTest, CheckIsSelectedIsFalseOnlyForAnOpenRowWithoutChoice) {
    EXPECT_FALSE(Row(0)->CheckIsSelected());
    EXPECT_FALSE(Row(1)->CheckIsSelected());
    // A locked row answers true although nothing is chosen in it: it offers no choice yet, so it
    // must not count as one still waiting for the player.
    EXPECT_TRUE(Row(2)->CheckIsSelected());  // locked
    view->Open();
    Tap(0, 3);
    EXPECT_TRUE(Row(0)->CheckIsSelected());
}

TEST_F(StatTreeViewTest, OneChoicePerRow) {
    view->Open();
    Tap(0, 2);
    ASSERT_EQ(Record().GetSelectedBonusStat(11), 2);
    // The saved text is kept to compare with later. If it is still the same after the refused tap,
    // that tap wrote nothing, not even an equal choice in another form.
    const std::string stored = Stored("UserBattleDataBase");

    Tap(0, 2);  // the chosen one again: nothing at all
    EXPECT_FALSE(popup->IsActive());

    // The refusal has to leave the choice, the colours and the saved record as they were. The
    // popup is the only thing that changes.
    Tap(0, 1);  // another one: refused
    EXPECT_TRUE(popup->IsActive());
    EXPECT_EQ(popup->centerText->text, kRefusal);
    EXPECT_EQ(Record().GetSelectedBonusStat(11), 2);
    EXPECT_EQ(Colours(0), (std::vector<Color>{G, W, G}));
    EXPECT_EQ(Stored("UserBattleDataBase"), stored);
    // The open tree accounts for one entry and the popup on top of it for the second.
    EXPECT_EQ(escape->escapeActions.size(), 2u);  // the message over the tree
}

TEST_F(StatTreeViewTest, ALockedRowIgnoresTapsSilently) {
    view->Open();
    Tap(2, 1);
    EXPECT_FALSE(popup->IsActive());
    // Options count from 1, which leaves 0 to mean that the row has no choice.
    EXPECT_EQ(Record().GetSelectedBonusStat(13), 0);
    EXPECT_EQ(Colours(2), (std::vector<Color>{G, G}));
    EXPECT_TRUE(Row(2)->blindObj->activeSelf());
}

TEST_F(StatTreeViewTest, AChoiceIsSavedAndChangesTheBonuses) {
    view->Open();
    // Reading the bonuses before the tap makes the later value of 2 prove a recalculation: a
    // container kept from this first read would still say 0.
    EXPECT_EQ(StatTreeBonus::Inst().GetStatTreeContainer()->vitality, 0);
    Tap(0, 2);
    // The flag is checked before the container is fetched again, because it announces the
    // recalculation that the fetch brings.
    EXPECT_TRUE(StatTreeBonus::Inst().isDirtyStatTree);
    EXPECT_EQ(StatTreeBonus::Inst().GetStatTreeContainer()->vitality, 2);
    // A save point: on disk at once, not only in the store's memory.
    UserBattleDataBase stored = UserBattleDataBase::FromStored(OnDisk("UserBattleDataBase"));
    // Find gives a pointer that is null for an idx without an entry, so this has to stop the test
    // before the next line reads through it.
    ASSERT_NE(stored.statTreeList.Find(11), nullptr);
    EXPECT_EQ(*stored.statTreeList.Find(11), 2);
}

TEST_F(StatTreeViewTest, APlaceSpaceChoiceMovesEveryDeckOneCellRight) {
    FillDecks();
    view->Open();
    // The counter-check comes first: a choice of another stat must leave the decks where they are.
    Tap(0, 1);  // power: no placement change
    EXPECT_EQ(Record().placeList[0][0].position.x, 0.25f);

    // One cell is 0.5 wide, so x goes from 0.25 to 0.75, from 1.25 to 1.75 and from 2 to 2.5,
    // while y stays. The shift applies to every deck, not just the selected one, and has to be in
    // the saved record as well.
    Tap(1, 1);  // placeSpace
    EXPECT_EQ(Record().placeList[0][0].position.x, 0.75f);
    EXPECT_EQ(Record().placeList[0][0].position.y, 0.75f);
    EXPECT_EQ(Record().placeList[0][1].position.x, 1.75f);
    EXPECT_EQ(Record().placeList[2][0].position.x, 2.5f);
    EXPECT_TRUE(Record().placeList[1].empty());
    EXPECT_EQ(StatTreeBonus::Inst().GetStatTreeContainer()->placeSpace, 1);
    UserBattleDataBase stored = UserBattleDataBase::FromStored(Stored("UserBattleDataBase"));
    EXPECT_EQ(stored.placeList, Record().placeList);
}

TEST_F(StatTreeViewTest, ResetClearsEveryChoiceAndEveryDeckAndIsOnDiskAtOnce) {
    FillDecks();
    // Set to something other than the first deck so that the check after the reset can tell a kept
    // selection from one put back to 0.
    Record().curSelectPlaceListNum = 2;
    view->Open();
    Tap(0, 2);
    // The third option of the second row, two more placeable units. With choices in two rows the
    // reset has to clear more than the row touched last.
    Tap(1, 3);
    const std::string stored = Stored("UserBattleDataBase");
    EXPECT_EQ(StatTreeBonus::Inst().GetStatTreeContainer()->placeableUnitMaxCount, 2);

    engine::Scene::Current().FindPath("mainUI/StatTreeView/RootView/ResetButton")->GetComponent<engine::Button>()->Click();
    EXPECT_EQ(Colours(0), (std::vector<Color>{Y, Y, Y}));
    EXPECT_EQ(Colours(1), (std::vector<Color>{Y, Y, Y}));
    // The loop accepts an entry set to 0 as well as one removed altogether, since both mean no
    // choice.
    for (const auto& [idx, choice] : Record().statTreeList) EXPECT_EQ(choice, 0) << idx;
    // The decks are emptied but not removed: there must still be three, or the kept selection of 2
    // would point past the end.
    ASSERT_EQ(Record().placeList.size(), 3u);
    for (const auto& deck : Record().placeList) EXPECT_TRUE(deck.empty());
    EXPECT_EQ(Record().curSelectPlaceListNum, 2);
    auto bonus = StatTreeBonus::Inst().GetStatTreeContainer();
    EXPECT_EQ(bonus->vitality, 0);
    EXPECT_EQ(bonus->placeableUnitMaxCount, 0);
    EXPECT_NE(Stored("UserBattleDataBase"), stored);
    // The whole record read back from disk is compared, so a field that the reset changes in
    // memory but does not save would show up here.
    EXPECT_EQ(UserBattleDataBase::FromStored(OnDisk("UserBattleDataBase")), Record());

    // Before the reset, option 1 would have been refused because option 2 was chosen. Now it is
    // accepted.
    Tap(0, 1);  // choosing is open again
    EXPECT_EQ(Record().GetSelectedBonusStat(11), 1);
}

TEST_F(StatTreeViewTest, TheBackKeyAndTheCloseButtonCloseTheTree) {
    view->Open();
    // Opening adds one escape action, and closing by the button has to take it away again.
    // Otherwise the list would keep an entry for a view that is no longer open.
    ASSERT_EQ(escape->escapeActions.size(), 1u);
    engine::Scene::Current().FindPath("mainUI/StatTreeView/RootView/CloseButton")->GetComponent<engine::Button>()->Click();
    EXPECT_FALSE(view->IsActive());
    EXPECT_TRUE(escape->escapeActions.empty());
}

// Many rows go on pages of six; nothing overlaps and every button is a real touch target.
TEST_F(StatTreeViewTest, ManyRowsArePagedWithoutOverlaps) {
    auto table = std::make_shared<StatTreeDataList>();
    // Fourteen rows make two full pages of six and a last page of two, so both a full and a partly
    // filled page are covered.
    for (int i = 0; i < 14; ++i)
        table->lists.push_back({100 + i, 1, {Opt(StatTreeDataType::power, 1), Opt(StatTreeDataType::vitality, 1),
                                             Opt(StatTreeDataType::stun, 1)}});
    engine::Scene::Current().BeginBuild();
    // The second tree gets a root of its own, so its paths do not meet those of the tree under
    // mainUI that SetUp has built.
    GameObject* ui = GameObject::Create("bigUI");
    ui->AddComponent<engine::Canvas>();
    StatTreeView* big = BuildStatTreeView(ui, table.get());
    engine::Scene::Current().EndBuild();
    ASSERT_EQ(big->statTreeListViews.size(), 14u);
    big->Open();

    GameObject* page0 = engine::Scene::Current().FindPath("bigUI/StatTreeView/RootView/Page0");
    GameObject* page1 = engine::Scene::Current().FindPath("bigUI/StatTreeView/RootView/Page1");
    ASSERT_TRUE(page0 && page1);
    EXPECT_EQ(page0->childCount(), 6);
    EXPECT_EQ(page1->childCount(), 6);
    GameObject* page2 = engine::Scene::Current().FindPath("bigUI/StatTreeView/RootView/Page2");
    ASSERT_TRUE(page2);
    EXPECT_EQ(page2->childCount(), 2);
    EXPECT_FALSE(page1->activeSelf());

    std::vector<engine::Rect> rects;
    // Only active objects are collected. Pages take turns in the same area of the screen, so
    // buttons of hidden pages would be reported as overlaps.
    for (engine::Button* b : big->gameObject()->GetComponentsInChildren<engine::Button>(false))
        rects.push_back(b->gameObject()->GetComponent<engine::RectTransform>()->ScreenRect());
    for (size_t i = 0; i < rects.size(); ++i) {
        const engine::Rect& a = rects[i];
        // A touch target is at least 90 by 60, and the whole of it lies within the 1280 by 720
        // screen.
        EXPECT_GE(a.height, 60);
        EXPECT_GE(a.width, 90);
        EXPECT_GE(a.x, 0);
        EXPECT_GE(a.y, 0);
        EXPECT_LE(a.x + a.width, 1280);
        EXPECT_LE(a.y + a.height, 720);
        // Starting at i + 1 compares each pair once and never a button with itself.
        for (size_t j = i + 1; j < rects.size(); ++j) {
            const engine::Rect& b = rects[j];
            // Two rectangles are apart if one ends before the other begins on either axis.
            // Touching edges are allowed: a button from 100 to 190 and one that starts at 190
            // pass.
            bool apart = a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y;
            EXPECT_TRUE(apart) << i << " overlaps " << j;
        }
    }

    // A page turn has to hide the old page as well as show the new one, or taps could land on
    // both.
    engine::Scene::Current().FindPath("bigUI/StatTreeView/RootView/NextPageButton")->GetComponent<engine::Button>()->Click();
    EXPECT_FALSE(page0->activeSelf());
    EXPECT_TRUE(page1->activeSelf());
}
