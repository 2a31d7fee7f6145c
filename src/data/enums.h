#pragma once
// Enumerations shared by the battle, placement and stat-tree code. Values are part of the stored
// formats (the roster JSON holds them as integers) and several member names are shown to the
// player through the localization table, so both are fixed.
#include <cstdint>
#include <string>
#include <string_view>

// Each enumeration is made from one list of (member, value), and so is its name table: a
// member's text is its name letter for letter.
#define FL_ENUM_MEMBER(member, value) member = value,

#define FL_UNIT_GRADE_TYPES(X) \
    X(grade1, 0)               \
    X(grade2, 1)               \
    X(grade3, 2)               \
    X(grade4, 3)               \
    X(grade5, 4)               \
    X(grade6, 5)               \
    X(grade7, 6)               \
    X(grade8, 7)               \
    X(grade9, 8)               \
    X(grade10, 9)              \
    X(grade11, 10)             \
    X(grade12, 11)             \
    X(grade13, 12)             \
    X(grade14, 13)
enum class UnitGradeType : int32_t { FL_UNIT_GRADE_TYPES(FL_ENUM_MEMBER) };

#define FL_UNIT_TYPES(X) \
    X(Attacker, 0)       \
    X(Defender, 1)       \
    X(Supporter, 2)
enum class UnitType : int32_t { FL_UNIT_TYPES(FL_ENUM_MEMBER) };

#define FL_UNIT_SCALE_TYPES(X) \
    X(Small, 0)                \
    X(Middle, 1)               \
    X(Big, 2)                  \
    X(Giant, 3)
enum class UnitScaleType : int32_t { FL_UNIT_SCALE_TYPES(FL_ENUM_MEMBER) };

#define FL_UNIT_DAMAGE_TYPES(X) \
    X(Physics, 0)               \
    X(Magic, 1)
enum class UnitDamageType : int32_t { FL_UNIT_DAMAGE_TYPES(FL_ENUM_MEMBER) };

#define FL_UNIT_DISTANCE_TYPES(X) \
    X(Melee, 0)                   \
    X(Distance, 1)
enum class UnitDistanceType : int32_t { FL_UNIT_DISTANCE_TYPES(FL_ENUM_MEMBER) };

#define FL_UNIT_STATE_TYPES(X) \
    X(Idle, 0)                 \
    X(Move, 1)                 \
    X(Attack, 2)               \
    X(Stun, 3)                 \
    X(Die, 4)
enum class UnitStateType : int32_t { FL_UNIT_STATE_TYPES(FL_ENUM_MEMBER) };

// 0..22 add to the unit stat of the same name; 100..106 are army-wide bonuses.
#define FL_STAT_TREE_DATA_TYPES(X) \
    X(cost, 0)                     \
    X(range, 1)                    \
    X(area, 2)                     \
    X(count, 3)                    \
    X(attackSpeed, 4)              \
    X(moveSpeed, 5)                \
    X(power, 6)                    \
    X(vitality, 7)                 \
    X(pushBack, 8)                 \
    X(weight, 9)                   \
    X(stun, 10)                    \
    X(weaponBreak, 11)             \
    X(hardness, 12)                \
    X(magicCoat, 13)               \
    X(penetrate, 14)               \
    X(meleeDodge, 15)              \
    X(projectileDodge, 16)         \
    X(accuracy, 17)                \
    X(support, 18)                 \
    X(vampire, 19)                 \
    X(hpRegen, 20)                 \
    X(endure, 21)                  \
    X(slow, 22)                    \
    X(placeSpace, 100)             \
    X(provisionsMax, 101)          \
    X(meleeMoveSpeed, 102)         \
    X(distanceUnitTypeRange, 103)  \
    X(physicsPower, 104)           \
    X(magicPower, 105)             \
    X(placeableUnitMaxCount, 106)
enum class StatTreeDataType : int32_t { FL_STAT_TREE_DATA_TYPES(FL_ENUM_MEMBER) };

#define FL_BATTLE_STATE_TYPES(X) \
    X(Wait, 0)                   \
    X(Pause, 1)                  \
    X(Play, 2)                   \
    X(End, 3)
enum class BattleStateType : int32_t { FL_BATTLE_STATE_TYPES(FL_ENUM_MEMBER) };

#define FL_UNIT_PLACE_MODE_TYPES(X) \
    X(Place, 0)                     \
    X(Remove, 1)                    \
    X(Change, 2)
enum class UnitPlaceModeType : int32_t { FL_UNIT_PLACE_MODE_TYPES(FL_ENUM_MEMBER) };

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
