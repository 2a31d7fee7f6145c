#pragma once
#include <cstdint>
#include <vector>

#include "data/custom_vector2.h"

// One stage and its enemy army.
struct StageData {
    // One enemy unit; `position` is relative to the enemy area's lower-left corner.
    struct EnemyData {
        int32_t idx = 0;
        CustomVector2 position;
    };

    int32_t idx = 1;
    int32_t placeLevel = 5;
    std::vector<EnemyData> enemyDatas;
};

// The stage table as shipped.
struct StageDataList {
    std::vector<StageData> lists;
};
