#include "stattree/stat_tree_bonus.h"

StatTreeBonus& StatTreeBonus::Inst() {
    static StatTreeBonus inst;
    return inst;
}

const StatData* StatTreeBonus::FindOption(const StatTreeDataList* table, int32_t rowIdx, int32_t position) {
    if (!table) return nullptr;
    for (const StatTreeData& row : table->lists) {
        if (row.idx != rowIdx) continue;
        if (position < 1 || static_cast<size_t>(position) > row.bonusStatDatas.size()) return nullptr;
        return &row.bonusStatDatas[static_cast<size_t>(position - 1)];
    }
    return nullptr;
}
