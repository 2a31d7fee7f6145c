/*
 * Converts enumeration values to their member names and back through one constant table per
 * enumeration, generated from the member lists in the header. The ToString and FromString
 * overloads only choose the table; NameIn and ValueIn do the search. A member added to a list is
 * therefore covered without a change here, while a new enumeration needs its own table and both
 * overloads.
 */
#include "data/enums.h"

#include <array>
#include <utility>

namespace {

template <class E, size_t N>
using Names = std::array<std::pair<E, const char*>, N>;

// Compares values instead of indexing, because they need not be contiguous: StatTreeDataType jumps
// from 22 to 100. The fallback must stay an empty string, not null, since IsDefined and EnumName
// read its first character.
template <class E, size_t N>
const char* NameIn(const Names<E, N>& names, E v) {
    for (const auto& [value, name] : names)
        if (value == v) return name;
    return "";
}

// `out` is written only on a match, so after a false result the caller still has its earlier
// value.
template <class E, size_t N>
bool ValueIn(const Names<E, N>& names, std::string_view name, E& out) {
    for (const auto& [value, n] : names)
        if (name == n) {
            out = value;
            return true;
        }
    return false;
}

// The name table of enumeration E from its member list, in declared order.
#define FL_NAME_ENTRY(member, value) {E::member, #member},
// LIST is itself a macro that applies FL_NAME_ENTRY to each member, so FL_UNIT_TYPES starts with
// {E::Attacker, "Attacker"}. The local alias E lets one entry macro serve all the enumerations,
// and to_array counts the entries.
#define FL_NAMES(Enum, LIST)                                                    \
    [] {                                                                        \
        using E = Enum;                                                         \
        return std::to_array<std::pair<E, const char*>>({LIST(FL_NAME_ENTRY)}); \
    }()

// Being constexpr, the tables exist before any dynamic initialization, so other files' static
// initializers can already use the conversions.
constexpr auto kGrades = FL_NAMES(UnitGradeType, FL_UNIT_GRADE_TYPES);
constexpr auto kUnitTypes = FL_NAMES(UnitType, FL_UNIT_TYPES);
constexpr auto kScales = FL_NAMES(UnitScaleType, FL_UNIT_SCALE_TYPES);
constexpr auto kDamages = FL_NAMES(UnitDamageType, FL_UNIT_DAMAGE_TYPES);
constexpr auto kDistances = FL_NAMES(UnitDistanceType, FL_UNIT_DISTANCE_TYPES);
constexpr auto kStates = FL_NAMES(UnitStateType, FL_UNIT_STATE_TYPES);
constexpr auto kStats = FL_NAMES(StatTreeDataType, FL_STAT_TREE_DATA_TYPES);
constexpr auto kBattleStates = FL_NAMES(BattleStateType, FL_BATTLE_STATE_TYPES);
constexpr auto kPlaceModes = FL_NAMES(UnitPlaceModeType, FL_UNIT_PLACE_MODE_TYPES);

#undef FL_NAMES
#undef FL_NAME_ENTRY

}  // namespace

const char* ToString(UnitGradeType v) { return NameIn(kGrades, v); }
const char* ToString(UnitType v) { return NameIn(kUnitTypes, v); }
const char* ToString(UnitScaleType v) { return NameIn(kScales, v); }
const char* ToString(UnitDamageType v) { return NameIn(kDamages, v); }
const char* ToString(UnitDistanceType v) { return NameIn(kDistances, v); }
const char* ToString(UnitStateType v) { return NameIn(kStates, v); }
const char* ToString(StatTreeDataType v) { return NameIn(kStats, v); }
const char* ToString(BattleStateType v) { return NameIn(kBattleStates, v); }
const char* ToString(UnitPlaceModeType v) { return NameIn(kPlaceModes, v); }

bool FromString(std::string_view name, UnitGradeType& out) { return ValueIn(kGrades, name, out); }
bool FromString(std::string_view name, UnitType& out) { return ValueIn(kUnitTypes, name, out); }
bool FromString(std::string_view name, UnitScaleType& out) { return ValueIn(kScales, name, out); }
bool FromString(std::string_view name, UnitDamageType& out) { return ValueIn(kDamages, name, out); }
bool FromString(std::string_view name, UnitDistanceType& out) { return ValueIn(kDistances, name, out); }
bool FromString(std::string_view name, UnitStateType& out) { return ValueIn(kStates, name, out); }
bool FromString(std::string_view name, StatTreeDataType& out) { return ValueIn(kStats, name, out); }
bool FromString(std::string_view name, BattleStateType& out) { return ValueIn(kBattleStates, name, out); }
bool FromString(std::string_view name, UnitPlaceModeType& out) { return ValueIn(kPlaceModes, name, out); }
