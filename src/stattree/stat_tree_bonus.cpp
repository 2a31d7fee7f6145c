/*
 * Looks up single options in the stat-tree table and serves the cached sum of the player's
 * choices, handing a rebuild to the template overload.
 */
#include "stattree/stat_tree_bonus.h"

#include "data/game_data_base.h"
#include "player/user_battle_data_base.h"

StatTreeBonus& StatTreeBonus::Inst() {
    static StatTreeBonus inst;
    return inst;
}

const StatData* StatTreeBonus::FindOption(const StatTreeDataList* table, int32_t rowIdx, int32_t position) {
    if (!table) return nullptr;
    for (const StatTreeData& row : table->lists) {
        if (row.idx != rowIdx) continue;
        // With three options, positions 1 to 3 give indexes 0 to 2, while 0 and 4 give nullptr.
        if (position < 1 || static_cast<size_t>(position) > row.bonusStatDatas.size()) return nullptr;
        return &row.bonusStatDatas[static_cast<size_t>(position - 1)];
    }
    return nullptr;
}

std::shared_ptr<const StatTreeContainer> StatTreeBonus::GetStatTreeContainer() {
    // Tested here as well as in the overload, so a cache hit touches neither database.
    if (!isDirtyStatTree && statTreeContainer) return statTreeContainer;
    GameDataBase* db = GameDataBase::Inst();
    return GetStatTreeContainer(UserBattleDataBase::Inst().statTreeList, db ? db->statTreeDatas.get() : nullptr);
}
