/*
 * Exercises the deck buttons of the placement panel against a field of placed units. Units made
 * with CreateUnit stand in the battle's ally list; saving turns that list into entries of the
 * chosen deck, with positions measured from the placement area's origin, and loading rebuilds the
 * field from them. Choosing another deck changes only the number and its label. The tests
 * therefore look at three places: the ally list, the record in memory, and the store it is written
 * to.
 */
#include <gtest/gtest.h>

#include "placement/deck_controls.h"
#include "roster_scene_fixture.h"

namespace {

using UnitPlaceData = UserBattleDataBase::UnitPlaceData;

// The roster has two units with different costs, 20 for unit 1 and 35 for unit 2, so a sum of
// provisions tells which units were counted.
class DeckTest : public PlacementSceneTest {
protected:
    void SetUp() override {
        PlacementSceneTest::SetUp();
        Build({Row(1, 0, 1, 20), Row(2, 0, 1, 35)});
    }
    // This and AllyIdxs keep the order of allyList, because a deck stores its units in that order
    // and the tests compare it too.
    std::vector<engine::Vector2> AllyPositions() {
        std::vector<engine::Vector2> out;
        for (BaseUnit* unit : battle->allyList) {
            engine::Vector3 p = unit->gameObject()->position();
            out.push_back({p.x, p.y});
        }
        return out;
    }
    std::vector<int> AllyIdxs() {
        std::vector<int> out;
        for (BaseUnit* unit : battle->allyList) out.push_back(unit->idx);
        return out;
    }
};

// The chosen deck counts from 0 and the label from 1: three clicks take the number through 1, 2
// and back to 0, shown as 2, 3 and 1.
TEST_F(DeckTest, NextDeckWrapsAfterTheThirdAndLeavesFieldAndDecksAlone) {
    panel->CreateUnit(1, {16.25f, 19.75f}, true);
    // The second deck holds a unit that is not on the field. If changing decks loaded, unit 2
    // would turn up among the allies; if it saved, unit 1 would show in one of the decks.
    Record().placeList[1] = {UnitPlaceData(2, {0.25f, 0.25f})};
    panel->RefreshDeckNumText();
    EXPECT_EQ(ui.deckNumText->text, "배치 : 1");

    const char* expected[] = {"배치 : 2", "배치 : 3", "배치 : 1"};
    for (const char* text : expected) {
        Click("mainUI/PlacementPanel/Deck/NextDeckButton");
        EXPECT_EQ(ui.deckNumText->text, text);
    }
    EXPECT_EQ(Record().curSelectPlaceListNum, 0);
    EXPECT_EQ(AllyIdxs(), (std::vector<int>{1})) << "changing decks neither loads nor saves";
    EXPECT_EQ(Record().placeList[1], (std::vector<UnitPlaceData>{UnitPlaceData(2, {0.25f, 0.25f})}));
    EXPECT_TRUE(Record().placeList[0].empty());
}

TEST_F(DeckTest, DeckNumberUsesTheLocalizedWord) {
    db->localizationsDatas = {{1, "배치", "배치", "Formation", "編成"}};
    UserInfoDataBase::Inst().language = 10;
    PlacePannelButtonChangeDeck(*panel);
    EXPECT_EQ(ui.deckNumText->text, "Formation : 2");
}

TEST_F(DeckTest, SaveStoresPositionsFromTheAreaOriginInListOrderAndLoadPutsThemBack) {
    panel->CreateUnit(2, {16.25f, 19.75f}, true);
    panel->CreateUnit(1, {15.25f, 18.75f}, true);
    panel->CreateUnit(1, {17.25f, 21.75f}, true);
    panel->CreateUnit(2, {23.25f, 19.75f}, false);  // enemies are not part of a deck

    Click("mainUI/PlacementPanel/Deck/SaveDeckButton");

    // The area's origin here is {15, 18.5}, so {16.25, 19.75} is stored as {1.25, 1.25}. The order
    // is that of placing, not of idx, and both copies of unit 1 get an entry. Quarters are exact
    // in a float, which is why plain equality works.
    std::vector<UnitPlaceData> expected = {UnitPlaceData(2, {1.25f, 1.25f}), UnitPlaceData(1, {0.25f, 0.25f}),
                                           UnitPlaceData(1, {2.25f, 3.25f})};
    EXPECT_EQ(Record().GetCurPlaceDeck(), expected);
    // Reads the stored text back instead of the record in memory, so a save that only changed
    // memory would fail.
    EXPECT_EQ(UserBattleDataBase::FromStored(store_.GetString("UserBattleDataBase")).placeList[0], expected)
        << "saving writes the battle record";

    // With the field emptied first, the units found below can only have come from the deck.
    panel->AllClearPlaceUnits();
    panel->ButtonLoadDeck();
    EXPECT_EQ(AllyIdxs(), (std::vector<int>{2, 1, 1}));
    EXPECT_EQ(AllyPositions(), (std::vector<engine::Vector2>{{16.25f, 19.75f}, {15.25f, 18.75f}, {17.25f, 21.75f}}));
    // The total is 75: loading starts the count afresh and charges each unit it puts back.
    EXPECT_EQ(panel->curUsedProvisionsCount, 35 + 20 + 20);
    EXPECT_EQ(panel->GetPlacedUnitCount(1), 2);
}

TEST_F(DeckTest, SavedUnitComesBackOneCellFurtherRightAfterTheAreaGainsAColumn) {
    panel->CreateUnit(1, {16.25f, 19.75f}, true);
    PlacePannelButtonSaveDeck(*panel);
    ASSERT_EQ(Record().GetCurPlaceDeck(), (std::vector<UnitPlaceData>{UnitPlaceData(1, {1.25f, 1.25f})}));

    // What a stage reward or a placement-space choice does to every deck.
    for (auto& deck : Record().placeList)
        for (auto& entry : deck) entry.position.x += 0.5f;
    // Only the stored entries were shifted, while the area stays where it is: 1.25 + 0.5 = 1.75,
    // and 15 + 1.75 = 16.75, one cell of 0.5 to the right.
    panel->ButtonLoadDeck();
    EXPECT_EQ(AllyPositions(), (std::vector<engine::Vector2>{{16.75f, 19.75f}}));
}

TEST_F(DeckTest, EmptyFieldSavesAnEmptyDeckWhichLoadsAsAnEmptyField) {
    // The deck starts filled, so the test can tell an empty save that overwrites from one that is
    // skipped.
    Record().placeList[0] = {UnitPlaceData(1, {0.25f, 0.25f})};
    PlacePannelButtonSaveDeck(*panel);
    EXPECT_TRUE(Record().GetCurPlaceDeck().empty());

    // A unit on the field shows that loading an empty deck still clears what stood there.
    panel->CreateUnit(2, {15.75f, 19.25f}, true);
    panel->ButtonLoadDeck();
    Frames(1);
    EXPECT_TRUE(battle->allyList.empty());
    EXPECT_EQ(ui.provisionsText->text, "식량 : 0/510");
}

TEST_F(DeckTest, SavingToTheNewlyChosenDeckKeepsTheOthersAndSurvivesARestart) {
    panel->CreateUnit(1, {15.25f, 18.75f}, true);
    PlacePannelButtonSaveDeck(*panel);
    PlacePannelButtonChangeDeck(*panel);
    panel->CreateUnit(2, {15.75f, 19.25f}, true);
    // Changing decks left unit 1 on the field, so the second deck receives both units, as the last
    // check expects.
    PlacePannelButtonSaveDeck(*panel);
    DataBaseRoot::SaveUserDataAll();

    // A new run: the store read back from its file, no record in memory.
    store_.Close();
    store_.Open(dir_.string());
    DataBaseRoot::ForgetLoadedRecords();
    EXPECT_EQ(Record().curSelectPlaceListNum, 1);
    EXPECT_EQ(Record().placeList[0], (std::vector<UnitPlaceData>{UnitPlaceData(1, {0.25f, 0.25f})}));
    EXPECT_EQ(Record().placeList[1],
              (std::vector<UnitPlaceData>{UnitPlaceData(1, {0.25f, 0.25f}), UnitPlaceData(2, {0.75f, 0.75f})}));
}

TEST_F(DeckTest, SavedIndicatorShowsOnSaveAndHidesItself) {
    ASSERT_FALSE(ui.savedTextObj->activeSelf());
    EXPECT_EQ(panel->savedTextObj, ui.savedTextObj);
    Click("mainUI/PlacementPanel/Deck/SaveDeckButton");
    EXPECT_TRUE(ui.savedTextObj->activeSelf());
    // The two waits bound the display time instead of fixing it: the text is still up after 60
    // frames and gone after 100, about 1.67 seconds.
    Frames(60);  // one second
    EXPECT_TRUE(ui.savedTextObj->activeSelf());
    Frames(40);
    EXPECT_FALSE(ui.savedTextObj->activeSelf());
}

}  // namespace
