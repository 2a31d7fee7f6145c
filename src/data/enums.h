#pragma once
// Enumerations shared by the battle, placement and stat-tree code. Values are part of the stored
// formats (the roster JSON holds them as integers) and several member names are shown to the
// player through the localization table, so both are fixed.
#include <cstdint>
#include <string>
#include <string_view>

enum class UnitGradeType : int32_t {
    grade1 = 0,
    grade2 = 1,
    grade3 = 2,
    grade4 = 3,
    grade5 = 4,
    grade6 = 5,
    grade7 = 6,
    grade8 = 7,
    grade9 = 8,
    grade10 = 9,
    grade11 = 10,
    grade12 = 11,
    grade13 = 12,
    grade14 = 13,
};

enum class UnitType : int32_t {
    Attacker = 0,
    Defender = 1,
    Supporter = 2,
};

enum class UnitScaleType : int32_t {
    Small = 0,
    Middle = 1,
    Big = 2,
    Giant = 3,
};

enum class UnitDamageType : int32_t {
    Physics = 0,
    Magic = 1,
};

enum class UnitDistanceType : int32_t {
    Melee = 0,
    Distance = 1,
};

enum class UnitStateType : int32_t {
    Idle = 0,
    Move = 1,
    Attack = 2,
    Stun = 3,
    Die = 4,
};

// 0..22 add to the unit stat of the same name; 100..106 are army-wide bonuses.
enum class StatTreeDataType : int32_t {
    cost = 0,
    range = 1,
    area = 2,
    count = 3,
    attackSpeed = 4,
    moveSpeed = 5,
    power = 6,
    vitality = 7,
    pushBack = 8,
    weight = 9,
    stun = 10,
    weaponBreak = 11,
    hardness = 12,
    magicCoat = 13,
    penetrate = 14,
    meleeDodge = 15,
    projectileDodge = 16,
    accuracy = 17,
    support = 18,
    vampire = 19,
    hpRegen = 20,
    endure = 21,
    slow = 22,
    placeSpace = 100,
    provisionsMax = 101,
    meleeMoveSpeed = 102,
    distanceUnitTypeRange = 103,
    physicsPower = 104,
    magicPower = 105,
    placeableUnitMaxCount = 106,
};

enum class BattleStateType : int32_t {
    Wait = 0,
    Pause = 1,
    Play = 2,
    End = 3,
};

enum class UnitPlaceModeType : int32_t {
    Place = 0,
    Remove = 1,
    Change = 2,
};

// Member name of a value, letter for letter; "" when the value is not a member.
const char* ToString(UnitGradeType v);
const char* ToString(UnitType v);
const char* ToString(UnitScaleType v);
const char* ToString(UnitDamageType v);
const char* ToString(UnitDistanceType v);
const char* ToString(UnitStateType v);
const char* ToString(StatTreeDataType v);
const char* ToString(BattleStateType v);
const char* ToString(UnitPlaceModeType v);

// The value's text as the player's platform writes an enumeration: the member name, or the
// decimal number when the value is not a member. Used where a member name is a localization key.
template <class E>
std::string EnumName(E v) {
    const char* name = ToString(v);
    if (*name) return name;
    return std::to_string(static_cast<int32_t>(v));
}

// Member by exact name (letter case included); false when there is none.
bool FromString(std::string_view name, UnitGradeType& out);
bool FromString(std::string_view name, UnitType& out);
bool FromString(std::string_view name, UnitScaleType& out);
bool FromString(std::string_view name, UnitDamageType& out);
bool FromString(std::string_view name, UnitDistanceType& out);
bool FromString(std::string_view name, UnitStateType& out);
bool FromString(std::string_view name, StatTreeDataType& out);
bool FromString(std::string_view name, BattleStateType& out);
bool FromString(std::string_view name, UnitPlaceModeType& out);

// True when the value is a member of its enumeration.
template <class E>
bool IsDefined(E v) {
    return *ToString(v) != '\0';
}
