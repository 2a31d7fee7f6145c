#pragma once
#include <cstdint>
#include <vector>

#include "data/stat_data.h"

// One row of the stat tree; the player picks one of `bonusStatDatas`, stored as its 1-based
// position.
struct StatTreeData {
    int32_t idx = 1;
    int32_t requiredHighestStageNum = 5;
    std::vector<StatData> bonusStatDatas;
};

// The stat tree as shipped, rows in display order.
struct StatTreeDataList {
    std::vector<StatTreeData> lists;
};
