#include "data/enums.h"

#include <array>
#include <utility>

namespace {

template <class E, size_t N>
using Names = std::array<std::pair<E, const char*>, N>;

template <class E, size_t N>
const char* NameIn(const Names<E, N>& names, E v) {
    for (const auto& [value, name] : names)
        if (value == v) return name;
    return "";
}

template <class E, size_t N>
bool ValueIn(const Names<E, N>& names, std::string_view name, E& out) {
    for (const auto& [value, n] : names)
        if (name == n) {
            out = value;
            return true;
        }
    return false;
}

using G = UnitGradeType;
constexpr Names<G, 14> kGrades{{{G::grade1, "grade1"},
                                {G::grade2, "grade2"},
                                {G::grade3, "grade3"},
                                {G::grade4, "grade4"},
                                {G::grade5, "grade5"},
                                {G::grade6, "grade6"},
                                {G::grade7, "grade7"},
                                {G::grade8, "grade8"},
                                {G::grade9, "grade9"},
                                {G::grade10, "grade10"},
                                {G::grade11, "grade11"},
                                {G::grade12, "grade12"},
                                {G::grade13, "grade13"},
                                {G::grade14, "grade14"}}};

constexpr Names<UnitType, 3> kUnitTypes{{{UnitType::Attacker, "Attacker"},
                                         {UnitType::Defender, "Defender"},
                                         {UnitType::Supporter, "Supporter"}}};

constexpr Names<UnitScaleType, 4> kScales{{{UnitScaleType::Small, "Small"},
                                           {UnitScaleType::Middle, "Middle"},
                                           {UnitScaleType::Big, "Big"},
                                           {UnitScaleType::Giant, "Giant"}}};

constexpr Names<UnitDamageType, 2> kDamages{{{UnitDamageType::Physics, "Physics"},
                                             {UnitDamageType::Magic, "Magic"}}};

constexpr Names<UnitDistanceType, 2> kDistances{{{UnitDistanceType::Melee, "Melee"},
                                                 {UnitDistanceType::Distance, "Distance"}}};

constexpr Names<UnitStateType, 5> kStates{{{UnitStateType::Idle, "Idle"},
                                           {UnitStateType::Move, "Move"},
                                           {UnitStateType::Attack, "Attack"},
                                           {UnitStateType::Stun, "Stun"},
                                           {UnitStateType::Die, "Die"}}};

using S = StatTreeDataType;
constexpr Names<S, 30> kStats{{{S::cost, "cost"},
                               {S::range, "range"},
                               {S::area, "area"},
                               {S::count, "count"},
                               {S::attackSpeed, "attackSpeed"},
                               {S::moveSpeed, "moveSpeed"},
                               {S::power, "power"},
                               {S::vitality, "vitality"},
                               {S::pushBack, "pushBack"},
                               {S::weight, "weight"},
                               {S::stun, "stun"},
                               {S::weaponBreak, "weaponBreak"},
                               {S::hardness, "hardness"},
                               {S::magicCoat, "magicCoat"},
                               {S::penetrate, "penetrate"},
                               {S::meleeDodge, "meleeDodge"},
                               {S::projectileDodge, "projectileDodge"},
                               {S::accuracy, "accuracy"},
                               {S::support, "support"},
                               {S::vampire, "vampire"},
                               {S::hpRegen, "hpRegen"},
                               {S::endure, "endure"},
                               {S::slow, "slow"},
                               {S::placeSpace, "placeSpace"},
                               {S::provisionsMax, "provisionsMax"},
                               {S::meleeMoveSpeed, "meleeMoveSpeed"},
                               {S::distanceUnitTypeRange, "distanceUnitTypeRange"},
                               {S::physicsPower, "physicsPower"},
                               {S::magicPower, "magicPower"},
                               {S::placeableUnitMaxCount, "placeableUnitMaxCount"}}};

constexpr Names<BattleStateType, 4> kBattleStates{{{BattleStateType::Wait, "Wait"},
                                                   {BattleStateType::Pause, "Pause"},
                                                   {BattleStateType::Play, "Play"},
                                                   {BattleStateType::End, "End"}}};

constexpr Names<UnitPlaceModeType, 3> kPlaceModes{{{UnitPlaceModeType::Place, "Place"},
                                                   {UnitPlaceModeType::Remove, "Remove"},
                                                   {UnitPlaceModeType::Change, "Change"}}};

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
