#pragma once
// The range every value of the content must hold, so that no battle can overflow, end at its
// first frame or never end, and no placement figure can run past what an int holds. The same
// table is checked when the game loads its content and by `content check`, and is documented in
// content/RANGES.md (a test keeps the two in step).
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "data/base_unit_data.h"
#include "data/json_document.h"
#include "data/stage_data.h"
#include "data/stat_tree_data.h"

namespace content_ranges {

struct Range {
    double min;
    double max;
    bool Holds(double v) const { return v >= min && v <= max; }
};

// One value of one table and its range, as content/RANGES.md lists it.
struct NamedRange {
    const char* table;  // "units", "stages", "stattree", "unit_templates"
    const char* name;   // the key, or a phrase for counts and totals ("enemies per stage")
    Range range;
};

// Every range, in the order content/RANGES.md lists them.
std::span<const NamedRange> AllRanges();
// One entry of AllRanges; throws std::out_of_range for a pair it does not have.
Range Of(const char* table, const char* name);

// The player's placement area: seven rows of 0.5 in its 3.5 height, and seven columns before any
// stat-tree bonus (five, and one each at stages 20 and 60).
inline constexpr int32_t kAreaRows = 7;
inline constexpr int32_t kAreaColumnsWithoutBonus = 7;

// The most units a deck can hold: one per cell of the widest area the stat tree allows.
int32_t MaxDeckLength(const StatTreeDataList* statTree);

// Where a problem is, below the table's list ("Items" of the roster, "lists" of the others),
// and what it is.
using Report = std::function<void(const std::vector<JsonPathStep>& path, const std::string& problem)>;

// Throws ContentError at the first problem, at its place in `doc` below `base`.
Report FailAt(const JsonDocument& doc, std::vector<JsonPathStep> base);

// Each value outside its range, with the unit's, stage's or row's number in the message.
void CheckRoster(const std::vector<BaseUnitData>& units, const Report& report);
void CheckStages(const StageDataList& stages, const Report& report);
void CheckStatTree(const StatTreeDataList& statTree, const Report& report);
// Each unit stat that the largest bonus the stat tree can add to it would take past the stat's
// range; reported on the unit.
void CheckRosterWithBonuses(const std::vector<BaseUnitData>& units, const StatTreeDataList& statTree,
                            const Report& report);

}  // namespace content_ranges
