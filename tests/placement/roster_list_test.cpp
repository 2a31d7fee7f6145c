/*
 * Tests the roster page of the placement panel: which units of a grade it lists, how it marks
 * locked, chosen and placed ones, and what taps on it do. A fill copies the grade's rows into a
 * fixed set of entries and hides those left over; the choice is kept in the panel as a unit
 * number, with 0 for none. Entries show what they were last given, so the tests refill the page or
 * refresh a count after changing the record or the field.
 */
#include <gtest/gtest.h>

#include "roster_scene_fixture.h"

namespace {

// With the highest stage at 3, units 1 and 2 of the first grade are open, while 5 and 9 wait for
// stages 4 and 10. The second grade has seven rows for five entries, given out of order so that
// sorting and cutting off both show.
class RosterTest : public PlacementSceneTest {
protected:
    // Grade 1 out of idx order, with an unlock stage each; grade 2 with more rows than entries.
    std::vector<BaseUnitData> Roster() {
        std::vector<BaseUnitData> rows = {Row(9, 0, 10, 90), Row(2, 0, 3, 25), Row(5, 0, 4, 50), Row(1, 0, 1, 20)};
        for (int idx : {27, 21, 26, 22, 25, 23, 24}) rows.push_back(Row(idx, 1, 1, 30));
        return rows;
    }
    void SetUp() override {
        PlacementSceneTest::SetUp();
        Record().highestStage = 3;
        Build(Roster());
    }
    std::vector<int> ShownIdxs() {
        std::vector<int> out;
        // Hidden entries are skipped: whatever unit data they hold is not part of the page.
        for (PlaceableUnitContent* entry : ui.entries)
            if (entry->gameObject()->activeSelf()) out.push_back(entry->baseUnitData.idx);
        return out;
    }
};

TEST_F(RosterTest, PageListsItsGradeByIdxWithLocksAgainstTheHighestStage) {
    PlacePannelSetUnitScrollViewData(*panel);
    // The checks below address entries by position, so they make sense only once this order holds.
    ASSERT_EQ(ShownIdxs(), (std::vector<int>{1, 2, 5, 9}));
    EXPECT_FALSE(Entry(4)->gameObject()->activeSelf());

    struct Expect {
        int entry;
        bool locked;
        // Unit 2 needs stage 3, which equals the highest stage and counts as open; unit 5 needs 4
        // and is the first locked one. A locked entry shows its stage in place of the cost.
        const char* levelOrCost;
    } cases[] = {{0, false, "식량 -20"}, {1, false, "식량 -25"}, {2, true, "스테이지 4"}, {3, true, "스테이지 10"}};
    for (const Expect& c : cases) {
        PlaceableUnitContent* e = Entry(c.entry);
        SCOPED_TRACE(e->baseUnitData.idx);
        EXPECT_EQ(e->blindObj->activeSelf(), c.locked);
        EXPECT_EQ(Shown(e->availableLevelText), c.locked);
        EXPECT_EQ(Shown(e->costText), !c.locked);
        EXPECT_EQ((c.locked ? e->availableLevelText : e->costText)->text, c.levelOrCost);
        EXPECT_EQ(e->iconImage->color, c.locked ? engine::Color::Black() : engine::Color::White());
        EXPECT_EQ(e->iconImage->sprite, std::to_string(e->baseUnitData.idx));
        EXPECT_EQ(e->countText->text, "(0/14)");
        EXPECT_FALSE(e->selectedObj->activeSelf());
    }

    // Reaching stage 4 opens unit 5, but the entry learns of it through the refill on the next
    // line.
    Record().highestStage = 4;
    PlacePannelSetUnitScrollViewData(*panel);
    EXPECT_FALSE(Entry(2)->blindObj->activeSelf()) << "a refill shows the unlock at once";
    EXPECT_EQ(Entry(2)->costText->text, "식량 -50");
}

TEST_F(RosterTest, LabelWordsGoThroughTheLocalization) {
    db->localizationsDatas = {{1, "식량", "식량", "Provisions", "食糧"}, {2, "스테이지", "스테이지", "Stage", "ステージ"}};
    UserInfoDataBase::Inst().language = 10;
    PlacePannelSetUnitScrollViewData(*panel);
    // Only the word is translated; the number is joined on afterwards, so one row of the table
    // serves all costs.
    EXPECT_EQ(Entry(0)->costText->text, "Provisions -20");
    EXPECT_EQ(Entry(3)->availableLevelText->text, "Stage 10");
}

TEST_F(RosterTest, GradeButtonsPickThePageAndRecolour) {
    Click("mainUI/PlacementPanel/Grades/Grade2");
    // Buttons are named from 1 while the panel counts grades from 0, so Grade2 selects 1.
    EXPECT_EQ(panel->curSelectGradeNum, 1);
    EXPECT_EQ(ShownIdxs(), (std::vector<int>{21, 22, 23, 24, 25})) << "more rows than entries: the smallest idx";
    // Going through the whole row of buttons also proves that the button chosen before has lost
    // its white.
    for (size_t i = 0; i < panel->gradeButtonsImages.size(); ++i)
        EXPECT_EQ(panel->gradeButtonsImages[i]->color, i == 1 ? engine::Color::White() : engine::Color::Gray()) << i;

    Click("mainUI/PlacementPanel/Grades/Grade14");
    EXPECT_EQ(panel->curSelectGradeNum, 13);
    EXPECT_TRUE(ShownIdxs().empty()) << "a grade without rows hides every entry";
    EXPECT_EQ(panel->gradeButtonsImages[13]->color, engine::Color::White());
    EXPECT_EQ(panel->gradeButtonsImages[1]->color, engine::Color::Gray());
}

TEST_F(RosterTest, ChoosingMovesTheMarkAndTappingTheChosenOneUnchoosesIt) {
    PlacePannelButtonChangeGrade(*panel, 2);
    Frames(1);
    Click("mainUI/PlacementPanel/Roster/Entry0");  // unit 21
    EXPECT_EQ(panel->curSelectUnitNum, 21);
    EXPECT_TRUE(Entry(0)->selectedObj->activeSelf());

    Click("mainUI/PlacementPanel/Roster/Entry3");  // unit 24
    EXPECT_EQ(panel->curSelectUnitNum, 24);
    EXPECT_FALSE(Entry(0)->selectedObj->activeSelf());
    EXPECT_TRUE(Entry(3)->selectedObj->activeSelf());

    // A second tap on the chosen entry sets the number back to 0 and takes the mark away.
    Click("mainUI/PlacementPanel/Roster/Entry3");
    EXPECT_EQ(panel->curSelectUnitNum, 0);
    EXPECT_FALSE(Entry(3)->selectedObj->activeSelf());
}

TEST_F(RosterTest, ChoiceSurvivesPageChanges) {
    PlacePannelButtonChangeGrade(*panel, 1);
    Entry(1)->ButtonClick();  // unit 2
    PlacePannelButtonChangeGrade(*panel, 2);
    // The mark belongs to the unit, not to the place on the page: the second entry now holds unit
    // 22 and must not take over the mark of unit 2, although the panel still has 2 chosen.
    for (PlaceableUnitContent* e : ui.entries) EXPECT_FALSE(e->selectedObj->activeSelf()) << e->baseUnitData.idx;
    EXPECT_EQ(panel->curSelectUnitNum, 2);
    PlacePannelButtonChangeGrade(*panel, 1);
    EXPECT_TRUE(Entry(1)->selectedObj->activeSelf());
}

TEST_F(RosterTest, LockedEntryCannotBeChosenInPlayButInTheStageCreator) {
    PlacePannelSetUnitScrollViewData(*panel);
    Entry(2)->ButtonClick();  // unit 5, locked
    EXPECT_EQ(panel->curSelectUnitNum, 0);
    EXPECT_FALSE(Entry(2)->selectedObj->activeSelf());

    // The page is not refilled in between, so the same entry, filled as locked, must accept the
    // tap because the query is asked at the time of the click.
    stageCreatorShownQuery = [] { return true; };
    Entry(2)->ButtonClick();
    EXPECT_EQ(panel->curSelectUnitNum, 5);
    EXPECT_TRUE(Entry(2)->selectedObj->activeSelf());
}

TEST_F(RosterTest, ChoosingReturnsTheRosterRowTheTouchModesPlace) {
    // The first call chooses unit 5 and returns its roster row; the same call again unchooses it
    // and returns null, so a caller must expect null. Unit 5 is locked at this stage, yet a direct
    // call chooses it: the lock is applied in the entry's own click.
    EXPECT_EQ(PlacePannelButtonChangeUnitNum(*panel, nullptr, 5), db->FindUnitDataOfIdx(5));
    EXPECT_EQ(PlacePannelButtonChangeUnitNum(*panel, nullptr, 5), nullptr);
    EXPECT_EQ(panel->curSelectUnitNum, 0);
}

TEST_F(RosterTest, InfoButtonOpensThePopupForLockedAndUnlockedUnits) {
    PlacePannelSetUnitScrollViewData(*panel);
    // The info button lies within the entry, so the tap must open the popup without also counting
    // as a tap on the entry. A locked unit can be looked up too.
    Click("mainUI/PlacementPanel/Roster/Entry3/InfoButton");  // unit 9, locked
    EXPECT_TRUE(infoPopup->IsActive());
    EXPECT_EQ(infoPopup->nameText->text, "1등급 unit9");
    EXPECT_EQ(panel->curSelectUnitNum, 0) << "the info button does not choose";
    infoPopup->Close();
    Click("mainUI/PlacementPanel/Roster/Entry0/InfoButton");
    EXPECT_EQ(infoPopup->nameText->text, "1등급 unit1");
}

TEST_F(RosterTest, CountTextFollowsPlacedCopiesAndTheCap) {
    PlacePannelSetUnitScrollViewData(*panel);
    panel->CreateUnit(1, {15.25f, 18.75f}, true);
    // The refresh takes a unit number, not an entry position: 1 is shown by Entry(0).
    PlacePannelRefreshPlaceUnitCount(*panel, 1);
    EXPECT_EQ(Entry(0)->countText->text, "(1/14)");
    panel->CreateUnit(1, {15.75f, 18.75f}, true);
    PlacePannelRefreshPlaceUnitCount(*panel, 1);
    EXPECT_EQ(Entry(0)->countText->text, "(2/14)");
    EXPECT_EQ(Entry(1)->countText->text, "(0/14)") << "only the entries of that unit";

    // The last ally is the second copy just placed, so the count goes from 2 back to 1.
    panel->RemoveUnit(battle->allyList.back());
    PlacePannelRefreshPlaceUnitCount(*panel, 1);
    EXPECT_EQ(Entry(0)->countText->text, "(1/14)");
}

TEST_F(RosterTest, CountTextCapIncludesTheStatTreeBonus) {
    // The added node gives 2 more copies at level 1, so once the record holds that level the cap
    // is 14 + 2 = 16.
    db->statTreeDatas->lists.push_back({7, 1, {StatData{StatTreeDataType::placeableUnitMaxCount, 2}}});
    Record().SetStatTreeContent(7, 1);
    // The record was changed directly, so the bonus has to be marked out of date before the page
    // reads the cap.
    StatTreeBonus::Inst().isDirtyStatTree = true;
    PlacePannelSetUnitScrollViewData(*panel);
    EXPECT_EQ(Entry(0)->countText->text, "(0/16)");
}

}  // namespace
