#pragma once
#include <cstdint>

#include "data/enums.h"

// One bonus: `point` added to the stat named by `statType`.
struct StatData {
    StatTreeDataType statType = StatTreeDataType::placeSpace;
    int32_t point = 1;

    StatData DeepCopy() const { return *this; }
};
