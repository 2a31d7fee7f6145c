/*
 * Keeps one running total per stat type and adds the totals to a unit's data. Add finds the total
 * through FieldOf, so the switch there is the single place that ties a stat type to its field.
 * ApplyTo then copies the sums over by name, with a few that depend on the unit's attack or damage
 * type. A new stat that units should receive therefore needs a field, a case in FieldOf and a line
 * in ApplyTo.
 */
#include "stattree/stat_tree_container.h"

int32_t* StatTreeContainer::FieldOf(StatTreeDataType type) {
    // Without a default label, compilers that check enum switches can warn when a new type has no
    // case here.
    switch (type) {
        case StatTreeDataType::cost: return &cost;
        case StatTreeDataType::range: return &range;
        case StatTreeDataType::area: return &area;
        case StatTreeDataType::count: return &count;
        case StatTreeDataType::attackSpeed: return &attackSpeed;
        case StatTreeDataType::moveSpeed: return &moveSpeed;
        case StatTreeDataType::power: return &power;
        case StatTreeDataType::vitality: return &vitality;
        case StatTreeDataType::pushBack: return &pushBack;
        case StatTreeDataType::weight: return &weight;
        case StatTreeDataType::stun: return &stun;
        case StatTreeDataType::weaponBreak: return &weaponBreak;
        case StatTreeDataType::hardness: return &hardness;
        case StatTreeDataType::magicCoat: return &magicCoat;
        case StatTreeDataType::penetrate: return &penetrate;
        case StatTreeDataType::meleeDodge: return &meleeDodge;
        case StatTreeDataType::projectileDodge: return &projectileDodge;
        case StatTreeDataType::accuracy: return &accuracy;
        case StatTreeDataType::support: return &support;
        case StatTreeDataType::vampire: return &vampire;
        case StatTreeDataType::hpRegen: return &hpRegen;
        case StatTreeDataType::endure: return &endure;
        case StatTreeDataType::slow: return &slow;
        case StatTreeDataType::placeSpace: return &placeSpace;
        case StatTreeDataType::provisionsMax: return &provisionsMax;
        case StatTreeDataType::meleeMoveSpeed: return &meleeMoveSpeed;
        case StatTreeDataType::distanceUnitTypeRange: return &distanceUnitTypeRange;
        case StatTreeDataType::physicsPower: return &physicsPower;
        case StatTreeDataType::magicPower: return &magicPower;
        case StatTreeDataType::placeableUnitMaxCount: return &placeableUnitMaxCount;
    }
    // Reached when the value matches no case, for instance a number cast to the enum from data.
    return nullptr;
}

void StatTreeContainer::Add(StatTreeDataType type, int32_t point) {
    // Points accumulate: two options of the same type with 2 and 3 points leave 5 in the field. An
    // unknown type is dropped silently.
    if (int32_t* field = FieldOf(type)) *field += point;
}

void StatTreeContainer::ApplyTo(BaseUnitData& unitData) const {
    // Every line adds to what the unit already has, so a second call on the same data would count
    // the bonuses twice. Callers need a fresh copy of the row for each application.
    unitData.accuracy += accuracy;
    unitData.attackSpeed += attackSpeed;
    unitData.count += count;
    unitData.endure += endure;
    unitData.hardness += hardness;
    unitData.hpRegen += hpRegen;
    unitData.magicCoat += magicCoat;
    unitData.meleeDodge += meleeDodge;
    // The range bonus reaches Distance units only and the moveSpeed bonus below Melee units only;
    // the general range and moveSpeed totals are not used here.
    if (unitData.attackType == UnitDistanceType::Distance) unitData.range += distanceUnitTypeRange;
    if (unitData.attackType == UnitDistanceType::Melee) unitData.moveSpeed += meleeMoveSpeed;
    unitData.penetrate += penetrate;
    unitData.power += power;
    unitData.projectileDodge += projectileDodge;
    unitData.pushBack += pushBack;
    unitData.slow += slow;
    unitData.stun += stun;
    unitData.support += support;
    unitData.vampire += vampire;
    unitData.vitality += vitality;
    unitData.weaponBreak += weaponBreak;
    unitData.weight += weight;
    // Comes on top of the general power bonus. With base power 10, power 3 and magicPower 2, a
    // Magic unit ends at 15 and a Physics unit gets 13 plus physicsPower.
    if (unitData.damageType == UnitDamageType::Magic) unitData.power += magicPower;
    if (unitData.damageType == UnitDamageType::Physics) unitData.power += physicsPower;
}
