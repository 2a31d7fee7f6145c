/*
 * Runs the roster page on the panel's public fields. A grade button sets the current grade, and
 * the page is then refilled from the database in idx order. Choosing a unit changes
 * curSelectUnitNum, where 0 means no choice, and the entries read that field back when they redraw
 * their marks. The lock test and the stage creator query at the end are what the entries consult
 * before accepting a click.
 */
#include "placement/unit_roster_list.h"

#include <algorithm>
#include <vector>

#include "data/game_data_base.h"
#include "engine/game_object.h"
#include "placement/place_pannel.h"
#include "placement/placeable_unit_content.h"
#include "player/user_battle_data_base.h"

void PlacePannelButtonChangeGrade(PlacePannel& pannel, int32_t num) {
    pannel.curSelectGradeNum = num - 1;
    PlacePannelSetUnitScrollViewData(pannel);
    pannel.RefreshGradeButtons();
}

void PlacePannelSetUnitScrollViewData(PlacePannel& pannel) {
    std::vector<BaseUnitData*> rows;
    // Without a database the list stays empty, and the loop below hides every entry.
    if (GameDataBase* db = GameDataBase::Inst())
        rows = db->GetTargetGradeUnitsAll(static_cast<UnitGradeType>(pannel.curSelectGradeNum));
    std::stable_sort(rows.begin(), rows.end(), [](const BaseUnitData* a, const BaseUnitData* b) {
        return PlacePannelSortUnitList(*a, *b) < 0;
    });
    for (size_t i = 0; i < pannel.placeableUnitListContents.size(); ++i) {
        PlaceableUnitContent* content = pannel.placeableUnitListContents[i];
        if (!content) continue;
        if (i < rows.size()) {
            content->gameObject()->SetActive(true);
            content->InitContent(*rows[i]);
        } else {
            content->gameObject()->SetActive(false);
        }
    }
}

int PlacePannelSortUnitList(const BaseUnitData& a, const BaseUnitData& b) {
    if (a.idx < b.idx) return -1;
    if (a.idx > b.idx) return 1;
    return 0;
}

const BaseUnitData* PlacePannelButtonChangeUnitNum(PlacePannel& pannel, PlaceableUnitContent* /*placeableUnitContent*/,
                                                   int32_t num) {
    // The early return redraws nothing; the clicked entry does that itself in ButtonClick.
    if (num == pannel.curSelectUnitNum) {
        pannel.curSelectUnitNum = 0;
        return nullptr;
    }
    int32_t previous = pannel.curSelectUnitNum;
    pannel.curSelectUnitNum = num;
    GameDataBase* db = GameDataBase::Inst();
    const BaseUnitData* row = db ? db->FindUnitDataOfIdx(num) : nullptr;
    // Runs after curSelectUnitNum has changed, because RefreshContentData compares against it.
    // Done earlier, the old entry would keep its mark.
    if (previous != 0) {
        for (PlaceableUnitContent* content : pannel.placeableUnitListContents)
            if (content && content->baseUnitData.idx == previous) content->RefreshContentData();
    }
    return row;
}

void PlacePannelRefreshPlaceUnitCount(PlacePannel& pannel, int32_t idx) {
    for (PlaceableUnitContent* content : pannel.placeableUnitListContents)
        if (content && content->baseUnitData.idx == idx) content->RefreshCountText();
}

bool IsUnitUnlocked(const BaseUnitData& row) {
    return row.availableHighestStage <= UserBattleDataBase::Inst().highestStage;
}

// The query is tested first because calling an empty std::function throws.
bool IsStageCreatorShown() { return stageCreatorShownQuery && stageCreatorShownQuery(); }
