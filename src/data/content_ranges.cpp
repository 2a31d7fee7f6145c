/*
 * Checks loaded content against one table of named ranges and passes each problem to a Report
 * callback, which may collect it or, as FailAt's does, end the check by throwing. Limits are found
 * by text through Of, so the names used by the checks and those in kRanges must agree. The roster,
 * stages and stat tree are first checked on their own; CheckRosterWithBonuses then combines roster
 * and tree, and skips values that CheckRoster already reports. Tree totals rest on LargestTotal,
 * which takes one option per row.
 */
#include "data/content_ranges.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fmt/format.h>
#include <initializer_list>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace content_ranges {
namespace {

// A unit stat and the stat-tree bonuses that InitUnit adds to it.
struct UnitStat {
    // Also the key of the stat's limits: UnitStatRanges hands it to Of, which throws when kRanges
    // has no "units" entry of that name.
    const char* name;
    int32_t BaseUnitData::*member;
    // A kind's position here is its bit in the sets CheckRosterWithBonuses builds, so the three
    // kinds of power give sets 0 to 7.
    std::initializer_list<StatTreeDataType> bonuses;
    // Which units get the bonus at all.
    bool (*applies)(const BaseUnitData&, StatTreeDataType);
};

bool Always(const BaseUnitData&, StatTreeDataType) { return true; }

// The general power bonus reaches both damage types, the other two one each. With power,
// physicsPower and magicPower as bits 0, 1 and 2, a Physics unit gets set 3 and a Magic unit set
// 5.
bool PowerBonusApplies(const BaseUnitData& u, StatTreeDataType t) {
    if (t == StatTreeDataType::magicPower) return u.damageType == UnitDamageType::Magic;
    if (t == StatTreeDataType::physicsPower) return u.damageType == UnitDamageType::Physics;
    return true;
}

bool RangeBonusApplies(const BaseUnitData& u, StatTreeDataType) { return u.attackType == UnitDistanceType::Distance; }

bool MoveBonusApplies(const BaseUnitData& u, StatTreeDataType) { return u.attackType == UnitDistanceType::Melee; }

using T = StatTreeDataType;
using B = BaseUnitData;

// The roster's numbers, in the file's order. idx and the stage of unlocking have no bonus.
const UnitStat kUnitStats[] = {
    {"idx", &B::idx, {}, Always},
    {"availableHighestStage", &B::availableHighestStage, {}, Always},
    {"cost", &B::cost, {}, Always},
    {"range", &B::range, {T::distanceUnitTypeRange}, RangeBonusApplies},
    {"area", &B::area, {}, Always},
    {"count", &B::count, {T::count}, Always},
    {"attackSpeed", &B::attackSpeed, {T::attackSpeed}, Always},
    {"moveSpeed", &B::moveSpeed, {T::meleeMoveSpeed}, MoveBonusApplies},
    {"power", &B::power, {T::power, T::physicsPower, T::magicPower}, PowerBonusApplies},
    {"vitality", &B::vitality, {T::vitality}, Always},
    {"pushBack", &B::pushBack, {T::pushBack}, Always},
    {"weight", &B::weight, {T::weight}, Always},
    {"stun", &B::stun, {T::stun}, Always},
    {"endure", &B::endure, {T::endure}, Always},
    {"slow", &B::slow, {T::slow}, Always},
    {"weaponBreak", &B::weaponBreak, {T::weaponBreak}, Always},
    {"hardness", &B::hardness, {T::hardness}, Always},
    {"magicCoat", &B::magicCoat, {T::magicCoat}, Always},
    {"penetrate", &B::penetrate, {T::penetrate}, Always},
    {"meleeDodge", &B::meleeDodge, {T::meleeDodge}, Always},
    {"projectileDodge", &B::projectileDodge, {T::projectileDodge}, Always},
    {"accuracy", &B::accuracy, {T::accuracy}, Always},
    {"support", &B::support, {T::support}, Always},
    {"vampire", &B::vampire, {T::vampire}, Always},
    {"hpRegen", &B::hpRegen, {T::hpRegen}, Always},
};

// Effects are margins of one stat against another, 0.1 to 0.3 of an effect per point: a hundred
// points already stun for 30 seconds or reflect 14 times the blow.
constexpr Range kEffect{0, 100};

// Table and name together are the key, compared letter for letter by Of. Renaming an entry without
// its callers makes Of throw during a check. The "total ..." names of the stat tree must also end
// in the member name of the bonus kind, because CheckStatTree builds them from ToString.
const NamedRange kRanges[] = {
    {"units", "idx", {1, 100'000}},
    {"units", "availableHighestStage", {0, 10'000}},
    {"units", "cost", {0, 10'000}},
    {"units", "range", {0, 100}},
    {"units", "area", {0, 20}},
    {"units", "count", {0, 1'000}},
    {"units", "attackSpeed", {0, 100}},
    {"units", "moveSpeed", {0, 50}},
    {"units", "power", {0, 10'000}},
    {"units", "vitality", {0, 10'000}},
    {"units", "pushBack", kEffect},
    {"units", "weight", kEffect},
    {"units", "stun", kEffect},
    {"units", "endure", kEffect},
    {"units", "slow", kEffect},
    {"units", "weaponBreak", kEffect},
    {"units", "hardness", kEffect},
    {"units", "magicCoat", kEffect},
    {"units", "penetrate", kEffect},
    {"units", "meleeDodge", kEffect},
    {"units", "projectileDodge", kEffect},
    {"units", "accuracy", kEffect},
    {"units", "support", kEffect},
    {"units", "vampire", kEffect},
    {"units", "hpRegen", kEffect},
    {"stages", "stages", {0, 10'000}},
    {"stages", "idx", {1, 10'000}},
    {"stages", "placeLevel", {1, 100}},
    {"stages", "enemies per stage", {0, 1'000}},
    {"stattree", "rows", {0, 1'000}},
    {"stattree", "idx", {1, 100'000}},
    {"stattree", "requiredHighestStageNum", {1, 10'000}},
    {"stattree", "alternatives per row", {0, 10}},
    {"stattree", "point of a unit stat bonus", {0, 100}},
    {"stattree", "point of placeSpace", {0, 5}},
    {"stattree", "point of provisionsMax", {0, 100'000}},
    {"stattree", "point of placeableUnitMaxCount", {0, 100}},
    {"stattree", "total placeSpace", {0, 23}},
    {"stattree", "total provisionsMax", {0, 1'000'000}},
    {"stattree", "total placeableUnitMaxCount", {0, 1'000}},
    {"unit_templates", "idx", {1, 100'000}},
    {"unit_templates", "attackThrowDamageFrame", {0, 599}},
    {"unit_templates", "attackEndFrame", {1, 600}},
    {"unit_templates", "dieEndFrame", {0, 600}},
    {"unit_templates", "projectile.moveSpeed", {0.001, 10}},
    {"unit_templates", "projectile.spawnOffset.x, .y", {-5, 5}},
    {"unit_templates", "explosion.attackEndFrame", {1, 600}},
    {"unit_templates", "size.x, .y", {0.001, 20}},
    {"unit_templates", "sortingOrder", {-10'000, 10'000}},
    {"unit_templates", "animation fps", {0.001, 240}},
};

// Whole values print without a fraction or exponent, so a limit of 100000.0 reads "100000" while
// 0.001 takes the second format. The 1e15 bound keeps the cast within int64_t; infinity fails it,
// and NaN fails the floor comparison.
std::string Number(double v) {
    if (v == std::floor(v) && std::fabs(v) < 1e15) return fmt::format("{}", static_cast<int64_t>(v));
    return fmt::format("{}", v);
}

// For a cost of 10001 this gives "cost 10001 is outside 0 to 10000"; callers put the owner in
// front.
std::string Outside(const char* name, double value, Range r) {
    return fmt::format("{} {} is outside {} to {}", name, Number(value), Number(r.min), Number(r.max));
}

// A list longer than its range allows; who() names its owner, worked out only for a message.
template <class Who>
void CheckCount(const Report& report, const std::vector<JsonPathStep>& path, Who&& who, size_t n, const char* noun,
                Range r) {
    // The message names just the upper limit: the count ranges start at 0, and a size cannot be
    // below that.
    if (!r.Holds(static_cast<double>(n)))
        report(path, fmt::format("{}{} {} are more than {}", who(), n, noun, Number(r.max)));
}

std::string NoOwner() { return ""; }

// The point range of one bonus kind.
Range PointRange(StatTreeDataType type) {
    switch (type) {
        // Looked up once: a tree has many options.
        case T::placeSpace: {
            static const Range r = Of("stattree", "point of placeSpace");
            return r;
        }
        case T::provisionsMax: {
            static const Range r = Of("stattree", "point of provisionsMax");
            return r;
        }
        case T::placeableUnitMaxCount: {
            static const Range r = Of("stattree", "point of placeableUnitMaxCount");
            return r;
        }
        // Kinds that no entry of kUnitStats lists, such as cost or area, are held to this range
        // too.
        default: {
            static const Range r = Of("stattree", "point of a unit stat bonus");
            return r;
        }
    }
}

// The most the tree can add through the given kinds, one choice per row.
template <class Counts>
int64_t LargestTotal(const StatTreeDataList& statTree, Counts&& counts) {
    // Summed in 64 bits, since the tree may hold points near the int32_t limit that have not been
    // rejected yet.
    int64_t total = 0;
    for (const StatTreeData& row : statTree.lists) {
        // The best option counts, not the sum, because a row grants one choice. Rows offering
        // power 3 or 5, then power 2, total 5 + 2 = 7. Starting at 0 means a row without a
        // matching kind, or with negative points alone, adds nothing, so the total is never
        // negative.
        int64_t best = 0;
        for (const StatData& option : row.bonusStatDatas)
            if (counts(option.statType)) best = std::max<int64_t>(best, option.point);
        total += best;
    }
    return total;
}

// An enum argument fits the template above equally well; overload resolution prefers this one
// because it is not a template.
int64_t LargestTotal(const StatTreeDataList& statTree, StatTreeDataType type) {
    return LargestTotal(statTree, [type](StatTreeDataType t) { return t == type; });
}

}  // namespace

std::span<const NamedRange> AllRanges() { return kRanges; }

// Compares the characters rather than the pointers, since a name may be built at run time. The
// scan is linear, which is why the checks fetch a range before their loops or keep it in a static.
Range Of(const char* table, const char* name) {
    for (const NamedRange& r : kRanges)
        if (std::strcmp(r.table, table) == 0 && std::strcmp(r.name, name) == 0) return r.range;
    throw std::out_of_range(fmt::format("no content range for {} {}", table, name));
}

// The returned callback holds `doc` by reference, so the document must outlive it, while `base` is
// moved in and owned. A base of "lists" and a path of 3, "idx" point at lists, 3, idx.
Report FailAt(const JsonDocument& doc, std::vector<JsonPathStep> base) {
    return [&doc, base = std::move(base)](const std::vector<JsonPathStep>& path, const std::string& problem) {
        std::vector<JsonPathStep> full = base;
        full.insert(full.end(), path.begin(), path.end());
        doc.Fail(full, problem);
    };
}

// A null tree means no bonus: 7 columns by 7 rows, 49 units. With the largest permitted placeSpace
// total of 23 it is 30 by 7, 210. The clamp keeps the product within int32_t even for a tree that
// CheckStatTree would report.
int32_t MaxDeckLength(const StatTreeDataList* statTree) {
    int64_t columns = kAreaColumnsWithoutBonus;
    if (statTree) columns += std::clamp<int64_t>(LargestTotal(*statTree, T::placeSpace), 0, 1'000'000);
    return static_cast<int32_t>(columns * kAreaRows);
}

namespace {

// Relies on ToString giving an empty name for an undefined value, so the message has to show the
// number instead.
template <class E>
void CheckMember(const Report& report, size_t i, const char* field, E value, const char* typeName, int32_t unitIdx) {
    if (IsDefined(value)) return;
    report({i, std::string(field)},
           fmt::format("unit {}: {} {} is not a member of {}", unitIdx, field, static_cast<int32_t>(value), typeName));
}

// The range of each of kUnitStats, looked up once: a roster is checked against them all.
const std::vector<Range>& UnitStatRanges() {
    // Built in the order of kUnitStats, so the same index serves both: ranges[k] belongs to
    // kUnitStats[k].
    static const std::vector<Range> ranges = [] {
        std::vector<Range> out;
        for (const UnitStat& stat : kUnitStats) out.push_back(Of("units", stat.name));
        return out;
    }();
    return ranges;
}

}  // namespace

// When the callback returns, the loop goes on and one unit can yield several problems. When it
// throws, the order here decides which one is seen: enumeration members come before numbers, and
// earlier units before later ones.
void CheckRoster(const std::vector<BaseUnitData>& units, const Report& report) {
    const std::vector<Range>& ranges = UnitStatRanges();
    for (size_t i = 0; i < units.size(); ++i) {
        const BaseUnitData& u = units[i];
        CheckMember(report, i, "grade", u.grade, "UnitGradeType", u.idx);
        CheckMember(report, i, "scaleType", u.scaleType, "UnitScaleType", u.idx);
        CheckMember(report, i, "unitType", u.unitType, "UnitType", u.idx);
        CheckMember(report, i, "damageType", u.damageType, "UnitDamageType", u.idx);
        CheckMember(report, i, "attackType", u.attackType, "UnitDistanceType", u.idx);
        for (size_t k = 0; k < std::size(kUnitStats); ++k) {
            const UnitStat& stat = kUnitStats[k];
            const Range& r = ranges[k];
            int32_t v = u.*(stat.member);
            if (!r.Holds(v)) report({i, std::string(stat.name)}, fmt::format("unit {}: {}", u.idx, Outside(stat.name, v, r)));
        }
    }
}

void CheckStages(const StageDataList& stages, const Report& report) {
    CheckCount(report, {}, NoOwner, stages.lists.size(), "stages", Of("stages", "stages"));
    const Range idx = Of("stages", "idx");
    const Range placeLevel = Of("stages", "placeLevel");
    const Range enemies = Of("stages", "enemies per stage");
    for (size_t s = 0; s < stages.lists.size(); ++s) {
        const StageData& st = stages.lists[s];
        if (!idx.Holds(st.idx)) report({s, std::string("idx")}, fmt::format("stage {}", Outside("idx", st.idx, idx)));
        if (!placeLevel.Holds(st.placeLevel))
            report({s, std::string("placeLevel")}, fmt::format("stage {}: {}", st.idx, Outside("placeLevel", st.placeLevel, placeLevel)));
        // CheckCount makes the same test again; testing first avoids building the path for each
        // stage that is within range.
        if (!enemies.Holds(static_cast<double>(st.enemyDatas.size())))
            CheckCount(report, {s, std::string("enemyDatas")}, [&] { return fmt::format("stage {}: ", st.idx); },
                       st.enemyDatas.size(), "enemies", enemies);
    }
}

// Checks each row by itself, then what the rows can add up to. Like the roster check, it carries
// on after a problem if the callback returns.
void CheckStatTree(const StatTreeDataList& statTree, const Report& report) {
    CheckCount(report, {}, NoOwner, statTree.lists.size(), "rows", Of("stattree", "rows"));
    const Range idx = Of("stattree", "idx");
    const Range required = Of("stattree", "requiredHighestStageNum");
    const Range alternatives = Of("stattree", "alternatives per row");
    for (size_t r = 0; r < statTree.lists.size(); ++r) {
        const StatTreeData& row = statTree.lists[r];
        if (!idx.Holds(row.idx)) report({r, std::string("idx")}, fmt::format("row {}", Outside("idx", row.idx, idx)));
        if (!required.Holds(row.requiredHighestStageNum))
            report({r, std::string("requiredHighestStageNum")},
                   fmt::format("row {}: {}", row.idx, Outside("requiredHighestStageNum", row.requiredHighestStageNum, required)));
        if (!alternatives.Holds(static_cast<double>(row.bonusStatDatas.size())))
            CheckCount(report, {r, std::string("bonusStatDatas")}, [&] { return fmt::format("row {}: ", row.idx); },
                       row.bonusStatDatas.size(), "alternatives", alternatives);
        for (size_t k = 0; k < row.bonusStatDatas.size(); ++k) {
            const StatData& option = row.bonusStatDatas[k];
            // The limit depends on the option's kind: a point of 6 is fine for stun but too much
            // for placeSpace, which stops at 5.
            Range points = PointRange(option.statType);
            if (!points.Holds(option.point))
                report({r, std::string("bonusStatDatas"), k, std::string("point")},
                       fmt::format("row {}: {} of {}", row.idx, Outside("point", option.point, points), ToString(option.statType)));
        }
    }
    // Rows that each pass can still be too much together: five rows of placeSpace 5 reach 25, over
    // the total of 23. The path is empty because no single row is to blame, so the report points
    // at the list itself.
    for (StatTreeDataType type : {T::placeSpace, T::provisionsMax, T::placeableUnitMaxCount}) {
        std::string name = fmt::format("total {}", ToString(type));
        Range total = Of("stattree", name.c_str());
        int64_t largest = LargestTotal(statTree, type);
        if (!total.Holds(static_cast<double>(largest)))
            report({}, fmt::format("the largest {} the rows can add together is {}, more than {}", ToString(type), largest,
                                   Number(total.max)));
    }
}

// Finds units whose own value is in range but whose value plus bonus is not. Take power 9990, one
// row offering power 5 or physicsPower 8, and another offering magicPower 20. All kinds together
// give 28, past 10000, so the unit gets the closer look. A Physics unit can gain 8 and passes at
// 9998; a Magic unit can gain 5 + 20 and is reported at 10015.
void CheckRosterWithBonuses(const std::vector<BaseUnitData>& units, const StatTreeDataList& statTree,
                            const Report& report) {
    // A unit's largest bonus to a stat depends on the unit only through which of the stat's bonus
    // kinds apply to it, so each stat's tree total is worked out once per set of kinds.
    struct StatBonuses {
        Range range;
        std::vector<int64_t> bySet;  // by bit set of applying kinds; -1 until worked out
    };
    std::vector<StatBonuses> perStat;
    const std::vector<Range>& ranges = UnitStatRanges();
    // One slot for each possible set of kinds: 1 for cost, 2 for stun, 8 for power.
    for (size_t s = 0; s < std::size(kUnitStats); ++s)
        perStat.push_back({ranges[s], std::vector<int64_t>(size_t{1} << kUnitStats[s].bonuses.size(), -1)});
    auto largestBonus = [&](size_t s, size_t set) {
        const UnitStat& stat = kUnitStats[s];
        int64_t& bonus = perStat[s].bySet[set];
        // Below zero can only mean not worked out yet, as LargestTotal never returns a negative. A
        // true total of 0 is therefore kept and not computed again.
        if (bonus < 0) {
            const StatTreeDataType* kinds = stat.bonuses.begin();
            bonus = LargestTotal(statTree, [&](StatTreeDataType t) {
                const StatTreeDataType* found = std::find(kinds, stat.bonuses.end(), t);
                // The end test must come first, since the distance is a bit number only for a kind
                // that was found.
                return found != stat.bonuses.end() && (set >> (found - kinds) & 1) != 0;
            });
        }
        return bonus;
    };
    // A unit's bonus is at most the one with every kind applying: a value within range even
    // with that (most are) needs no closer look.
    int64_t most[std::size(kUnitStats)];
    // The set with each bit on, 7 for three kinds, bounds what any unit can gain. Stats without
    // kinds get 0 without a walk through the tree, and the unit loop then skips them.
    for (size_t s = 0; s < std::size(kUnitStats); ++s) {
        const size_t kinds = kUnitStats[s].bonuses.size();
        most[s] = kinds == 0 ? 0 : largestBonus(s, (size_t{1} << kinds) - 1);
    }
    for (size_t i = 0; i < units.size(); ++i) {
        const BaseUnitData& u = units[i];
        for (size_t s = 0; s < std::size(kUnitStats); ++s) {
            if (most[s] == 0) continue;
            const UnitStat& stat = kUnitStats[s];
            const Range& r = perStat[s].range;
            // Widened to 64 bits so that adding the bonus cannot overflow.
            int64_t v = u.*(stat.member);
            // Out of range alone is reported once, by CheckRoster.
            if (!r.Holds(v) || r.Holds(static_cast<double>(v + most[s]))) continue;
            const StatTreeDataType* kinds = stat.bonuses.begin();
            // Narrows the bonus to the kinds this unit really receives; the total for that set is
            // shared with later units of the same sort.
            size_t set = 0;
            for (size_t k = 0; k < stat.bonuses.size(); ++k)
                if (stat.applies(u, kinds[k])) set |= size_t{1} << k;
            const int64_t bonus = largestBonus(s, set);
            // The bonus is 0 when no kind applies, as for the range of a Melee unit, even if the
            // tree has range bonuses for others.
            if (bonus == 0 || r.Holds(static_cast<double>(v + bonus))) continue;
            // Only the maximum can be passed here: the value alone was in range and the bonus is
            // positive.
            report({i, std::string(stat.name)},
                   fmt::format("unit {}: {} {} with the largest bonus the stat tree can add ({}) is {}, more than {}", u.idx,
                               stat.name, v, bonus, v + bonus, Number(r.max)));
        }
    }
}

}  // namespace content_ranges
