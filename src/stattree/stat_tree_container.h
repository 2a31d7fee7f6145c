#pragma once
#include <cstdint>

#include "data/base_unit_data.h"
#include "data/enums.h"

// Summed bonus points of the chosen stat-tree options, one field per stat type, named after it.
struct StatTreeContainer {
    int32_t cost = 0;
    int32_t range = 0;
    int32_t area = 0;
    int32_t count = 0;
    int32_t attackSpeed = 0;
    int32_t moveSpeed = 0;
    int32_t power = 0;
    int32_t vitality = 0;
    int32_t pushBack = 0;
    int32_t weight = 0;
    int32_t stun = 0;
    int32_t weaponBreak = 0;
    int32_t hardness = 0;
    int32_t magicCoat = 0;
    int32_t penetrate = 0;
    int32_t meleeDodge = 0;
    int32_t projectileDodge = 0;
    int32_t accuracy = 0;
    int32_t support = 0;
    int32_t vampire = 0;
    int32_t hpRegen = 0;
    int32_t endure = 0;
    int32_t slow = 0;
    int32_t placeSpace = 0;
    int32_t provisionsMax = 0;
    int32_t meleeMoveSpeed = 0;
    int32_t distanceUnitTypeRange = 0;
    int32_t physicsPower = 0;
    int32_t magicPower = 0;
    int32_t placeableUnitMaxCount = 0;

    // The field named after `type`; nullptr for a value that is not a member (it adds nothing).
    int32_t* FieldOf(StatTreeDataType type);
    // Adds `point` to the field of `type`.
    void Add(StatTreeDataType type, int32_t point);

    // Adds the bonuses an ally receives to its copy of the roster row, in the order the unit
    // applies them: every unit stat of the same name, range for ranged units, walking speed for
    // melee units, power by damage type. The cost, range, area, moveSpeed and placement totals
    // are not unit bonuses.
    void ApplyTo(BaseUnitData& unitData) const;
};
