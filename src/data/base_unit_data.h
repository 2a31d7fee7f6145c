#pragma once
#include <cstdint>
#include <string>

#include "data/enums.h"

// One row of the unit roster. Field names are the keys of the roster JSON.
struct BaseUnitData {
    int32_t idx = 0;
    std::string name;
    int32_t availableHighestStage = 0;
    UnitGradeType grade = UnitGradeType::grade1;
    UnitScaleType scaleType = UnitScaleType::Small;
    UnitType unitType = UnitType::Attacker;
    UnitDamageType damageType = UnitDamageType::Physics;
    UnitDistanceType attackType = UnitDistanceType::Melee;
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
    int32_t endure = 0;
    int32_t slow = 0;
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

    // A unit in battle adds its bonuses to such a copy, never to the roster row.
    BaseUnitData DeepCopy() const { return *this; }
};
