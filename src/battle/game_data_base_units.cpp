/*
 * Finds a unit object by idx in a linear scan that skips null entries; the first match wins.
 */
#include "battle/base_unit.h"
#include "data/game_data_base.h"

BaseUnit* GameDataBase::FindUnitObjOfIdx(int32_t idx) {
    for (BaseUnit* unit : unitObjs)
        if (unit && unit->idx == idx) return unit;
    return nullptr;
}
