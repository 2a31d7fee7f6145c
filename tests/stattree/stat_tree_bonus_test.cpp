// Summing the chosen stat-tree options into one record, and the cache that hands it out.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "data/enums.h"
#include "stattree/stat_tree_bonus.h"
#include "stattree/stat_tree_container.h"

namespace {

using Choices = std::vector<std::pair<int32_t, int32_t>>;

// Only the id and the options are set, the two fields these tests depend on. The options are taken
// by value and moved in, so the caller's list is not shared.
StatTreeData TreeRow(int32_t idx, std::vector<StatData> options) {
    StatTreeData row;
    row.idx = idx;
    row.bonusStatDatas = std::move(options);
    return row;
}

StatData Option(StatTreeDataType type, int32_t point) {
    StatData d;
    d.statType = type;
    d.point = point;
    return d;
}

// Row 1: power 2 | vitality 3; row 2: power 5 | placeSpace 1; row 3: cost 4 | power -1.
StatTreeDataList Tree() {
    StatTreeDataList tree;
    tree.lists.push_back(TreeRow(1, {Option(StatTreeDataType::power, 2), Option(StatTreeDataType::vitality, 3)}));
    tree.lists.push_back(TreeRow(2, {Option(StatTreeDataType::power, 5), Option(StatTreeDataType::placeSpace, 1)}));
    tree.lists.push_back(TreeRow(3, {Option(StatTreeDataType::cost, 4), Option(StatTreeDataType::power, -1)}));
    return tree;
}

// Uses a new StatTreeBonus each time, so no cached sum carries over from one case to the next. The
// record is returned as a copy because the bonus that handed it out ends with this function.
StatTreeContainer Sum(const Choices& choices, const StatTreeDataList& tree) {
    StatTreeBonus bonus;
    return *bonus.GetStatTreeContainer(choices, &tree);
}

}  // namespace

TEST(StatTreeContainerTest, EveryStatTypeAddsToTheFieldOfItsName) {
    struct Field {
        const char* name;
        // A pointer to member lets one loop read every field of a container and compare it with
        // the name beside it.
        int32_t StatTreeContainer::*member;
    } fields[] = {
        {"cost", &StatTreeContainer::cost},
        {"range", &StatTreeContainer::range},
        {"area", &StatTreeContainer::area},
        {"count", &StatTreeContainer::count},
        {"attackSpeed", &StatTreeContainer::attackSpeed},
        {"moveSpeed", &StatTreeContainer::moveSpeed},
        {"power", &StatTreeContainer::power},
        {"vitality", &StatTreeContainer::vitality},
        {"pushBack", &StatTreeContainer::pushBack},
        {"weight", &StatTreeContainer::weight},
        {"stun", &StatTreeContainer::stun},
        {"weaponBreak", &StatTreeContainer::weaponBreak},
        {"hardness", &StatTreeContainer::hardness},
        {"magicCoat", &StatTreeContainer::magicCoat},
        {"penetrate", &StatTreeContainer::penetrate},
        {"meleeDodge", &StatTreeContainer::meleeDodge},
        {"projectileDodge", &StatTreeContainer::projectileDodge},
        {"accuracy", &StatTreeContainer::accuracy},
        {"support", &StatTreeContainer::support},
        {"vampire", &StatTreeContainer::vampire},
        {"hpRegen", &StatTreeContainer::hpRegen},
        {"endure", &StatTreeContainer::endure},
        {"slow", &StatTreeContainer::slow},
        {"placeSpace", &StatTreeContainer::placeSpace},
        {"provisionsMax", &StatTreeContainer::provisionsMax},
        {"meleeMoveSpeed", &StatTreeContainer::meleeMoveSpeed},
        {"distanceUnitTypeRange", &StatTreeContainer::distanceUnitTypeRange},
        {"physicsPower", &StatTreeContainer::physicsPower},
        {"magicPower", &StatTreeContainer::magicPower},
        {"placeableUnitMaxCount", &StatTreeContainer::placeableUnitMaxCount},
    };
    // Ties the table to the type: 30 rows of four bytes make 120, so a field added to
    // StatTreeContainer without a row here stops the build.
    static_assert(sizeof(StatTreeContainer) == std::size(fields) * sizeof(int32_t));
    int members = 0;
    // Goes past both ends of what is expected, from -1 up, so that values with no enumerator are
    // tried along with the real ones.
    for (int32_t value = -1; value <= 110; ++value) {
        auto type = static_cast<StatTreeDataType>(value);
        StatTreeContainer c;
        // The container is new for each value, so a field that is not 0 afterwards was changed by
        // this one Add.
        c.Add(type, 7);
        int changed = 0;
        for (const Field& f : fields) {
            if (c.*(f.member) == 0) continue;
            ++changed;
            EXPECT_EQ(c.*(f.member), 7);
            // The field that changed must carry the enumerator's own name, which catches two
            // fields being swapped in Add.
            EXPECT_STREQ(f.name, ToString(type)) << "value " << value;
        }
        // A value that is no member of the enumeration matches no field.
        EXPECT_EQ(changed, IsDefined(type) ? 1 : 0) << "value " << value;
        members += changed;
    }
    // Over the whole range there were as many changes as there are fields, so a field that no
    // value reaches would leave the total short.
    EXPECT_EQ(members, static_cast<int>(std::size(fields)));
}

TEST(StatTreeBonusTest, SumsTheChosenOptions) {
    const StatTreeDataList tree = Tree();
    // A choice pairs a row's idx with an option position counted from 1, and 0 means nothing is
    // chosen. So {1, 2} is row 1's second option, vitality 3, and {1, 1} with {3, 2} gives power 2
    // - 1 = 1. In the last case row 9 does not exist and positions 3 and -1 are out of range; the
    // valid {1, 1} after them still counts, giving 2.
    struct Case {
        const char* name;
        Choices choices;
        int power, vitality, placeSpace, cost;
    } cases[] = {
        {"no choices", {}, 0, 0, 0, 0},
        {"only unchosen rows", {{1, 0}, {2, 0}}, 0, 0, 0, 0},
        {"one option", {{1, 2}}, 0, 3, 0, 0},
        {"power from two rows adds up", {{1, 1}, {2, 1}}, 7, 0, 0, 0},
        {"a negative point subtracts", {{1, 1}, {3, 2}}, 1, 0, 0, 0},
        {"nobody's field is summed too", {{3, 1}, {2, 2}}, 0, 0, 1, 4},
        {"rows or positions the table lacks are skipped", {{9, 1}, {1, 3}, {2, -1}, {1, 1}}, 2, 0, 0, 0},
    };
    for (const Case& c : cases) {
        StatTreeContainer sum = Sum(c.choices, tree);
        EXPECT_EQ(sum.power, c.power) << c.name;
        EXPECT_EQ(sum.vitality, c.vitality) << c.name;
        EXPECT_EQ(sum.placeSpace, c.placeSpace) << c.name;
        EXPECT_EQ(sum.cost, c.cost) << c.name;
    }
}

TEST(StatTreeBonusTest, TheSameRecordUntilFlaggedThenANewOne) {
    const StatTreeDataList tree = Tree();
    StatTreeBonus bonus;
    // A new bonus starts flagged, so its first call computes the sums; that call then clears the
    // flag.
    EXPECT_TRUE(bonus.isDirtyStatTree);
    Choices choices = {{1, 1}};
    auto first = bonus.GetStatTreeContainer(choices, &tree);
    EXPECT_FALSE(bonus.isDirtyStatTree);
    EXPECT_EQ(first->power, 2);

    // A change without the flag is not seen.
    choices = {{2, 1}};
    auto second = bonus.GetStatTreeContainer(choices, &tree);
    // The same pointer comes back: while the flag is clear the choices passed in are not looked
    // at, so power stays 2 rather than becoming 5. Code that changes the choices has to set the
    // flag.
    EXPECT_EQ(second.get(), first.get());
    EXPECT_EQ(second->power, 2);

    bonus.isDirtyStatTree = true;
    auto third = bonus.GetStatTreeContainer(choices, &tree);
    // Comparing addresses is sound because first is still held, so its memory cannot be reused for
    // the new record.
    EXPECT_NE(third.get(), first.get());
    EXPECT_EQ(third->power, 5);
    EXPECT_EQ(first->power, 2);  // an old holder keeps the old sums
    EXPECT_FALSE(bonus.isDirtyStatTree);
}

TEST(StatTreeBonusTest, TheTableIsNeverChanged) {
    StatTreeDataList tree = Tree();
    // Option {1, 1} is listed twice on purpose: summing in place, in the table's own entries,
    // would leave a point other than 2 or 5. The returned sum is not needed.
    Sum({{1, 1}, {2, 1}, {1, 1}}, tree);
    EXPECT_EQ(tree.lists[0].bonusStatDatas[0].point, 2);
    EXPECT_EQ(tree.lists[1].bonusStatDatas[0].point, 5);
}
