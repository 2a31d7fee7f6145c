/*
 * Fills the row views from the stat-tree table, repaints them when the view opens, and resets the
 * whole tree. LateStart pairs views with table rows by index and has to run once the table is
 * loaded, before the rows have anything to show. The choices are kept in the player's battle
 * record and their sum in StatTreeBonus, so this view holds neither. A reset touches both, then
 * the decks and the battle view.
 */
#include "stattree/stat_tree_view.h"

#include "battle/battle_view.h"
#include "data/game_data_base.h"
#include "engine/log.h"
#include "engine/ui/graphic.h"
#include "placement/place_pannel.h"
#include "player/data_base_root.h"
#include "player/user_battle_data_base.h"
#include "stattree/stat_tree_bonus.h"
#include "stattree/stat_tree_list_view.h"

void StatTreeView::Awake() {
    BaseViewEscapeStatic<StatTreeView>::Awake();
    StatTreeBonus::Inst().isDirtyStatTree = true;
}

void StatTreeView::LateStart() {
    GameDataBase* db = GameDataBase::Inst();
    const StatTreeDataList* table = db ? db->statTreeDatas.get() : nullptr;
    size_t rows = table ? table->lists.size() : 0;
    if (rows < statTreeListViews.size())
        engine::Log::Info("Stat tree view: {} row views but the stat-tree table has {} rows", statTreeListViews.size(), rows);
    // Stops at the shorter of the two lists: with 10 views and 8 table rows, the last two views
    // are never filled.
    for (size_t i = 0; i < statTreeListViews.size() && i < rows; ++i)
        if (statTreeListViews[i]) statTreeListViews[i]->SetListView(table->lists[i]);
    // A sum built before the table was loaded holds only zeros and has already cleared the flag,
    // so it is set once more.
    StatTreeBonus::Inst().isDirtyStatTree = true;
}

void StatTreeView::Open() {
    BaseViewEscapeStatic<StatTreeView>::Open();
    RefreshView();
}

void StatTreeView::RefreshView() {
    for (StatTreeListView* row : statTreeListViews)
        if (row) row->RefreshListView();
    if (statResetText) {
        GameDataBase* db = GameDataBase::Inst();
        // The Korean source text is the lookup key and also the fallback when there is no
        // database.
        statResetText->text = db ? db->FindLocalizationsText("특성 초기화") : "특성 초기화";
    }
}

void StatTreeView::ButtonResetStatTree() { ResetStatTree(); }

void StatTreeView::ResetStatTree() {
    // Flag and choices are cleared before anything is refreshed, so bonuses read during the
    // refresh no longer include the old choices.
    StatTreeBonus::Inst().isDirtyStatTree = true;
    UserBattleDataBase& record = UserBattleDataBase::Inst();
    record.ClearStatTree();
    RefreshView();
    // The saved decks are emptied before the placement panel and the stage are set up again below.
    record.ClearPlaceUnitList();
    if (BattleView* battle = BattleView::Inst()) {
        if (battle->placePannel) battle->placePannel->InitPlaceData();
        battle->ButtonLoadStage();
    }
    // A save point, as a choice is: a reset that came back after a crash would be a surprise.
    record.Save();
    DataBaseRoot::FlushStore();
}

std::shared_ptr<const StatTreeContainer> StatTreeView::GetStatTreeContainer() {
    return StatTreeBonus::Inst().GetStatTreeContainer();
}

void StatTreeView::RemapReferences(const engine::CloneMap& map) {
    // The base class fixes rootView, so this call must stay in the override.
    BaseViewEscapeStatic<StatTreeView>::RemapReferences(map);
    for (StatTreeListView*& row : statTreeListViews) map.Fix(row);
    map.Fix(statResetText);
}
