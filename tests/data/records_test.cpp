/*
 * Pins the plain data records and enum tables: default field values, independence of copies made
 * by DeepCopy, the conversion of a scene position to two dimensions, and the text names of enum
 * members. The vector test is the one that builds scene objects, and it clears the scene itself
 * because these tests have no fixture to do it. The enum tests also feed in values that belong to
 * no member.
 */
#include <gtest/gtest.h>

#include "data/base_unit_data.h"
#include "data/custom_vector2.h"
#include "data/enums.h"
#include "data/stage_data.h"
#include "data/stat_tree_data.h"
#include "engine/game_object.h"
#include "engine/scene.h"

TEST(GameDataRecords, DefaultsOfStageStatTreeAndStat) {
    StatData stat;
    EXPECT_EQ(stat.statType, StatTreeDataType::placeSpace);
    EXPECT_EQ(stat.point, 1);

    StageData stage;
    EXPECT_EQ(stage.idx, 1);
    EXPECT_EQ(stage.placeLevel, 5);
    EXPECT_TRUE(stage.enemyDatas.empty());

    StatTreeData row;
    EXPECT_EQ(row.idx, 1);
    EXPECT_EQ(row.requiredHighestStageNum, 5);
    EXPECT_TRUE(row.bonusStatDatas.empty());
}

TEST(GameDataRecords, DeepCopyLeavesTheRosterRowUnchanged) {
    BaseUnitData row;
    row.idx = 4;
    row.name = "궁수";
    row.power = 3;
    BaseUnitData copy = row.DeepCopy();
    // A number and a string are both changed, so sharing either with the row would show; idx is
    // left alone to prove that untouched fields were copied.
    copy.power += 10;
    copy.name = "changed";
    EXPECT_EQ(row.power, 3);
    EXPECT_EQ(row.name, "궁수");
    EXPECT_EQ(copy.idx, 4);

    StatData stat{StatTreeDataType::power, 2};
    StatData statCopy = stat.DeepCopy();
    statCopy.point = 9;
    EXPECT_EQ(stat.point, 2);
    EXPECT_EQ(statCopy.statType, StatTreeDataType::power);
}

TEST(GameDataRecords, CustomVector2FromSceneObjectDropsDepth) {
    auto* parent = engine::GameObject::Create("Parent");
    parent->SetLocalPosition({10, 2, 7});
    auto* child = engine::GameObject::Create("Child", parent);
    // The result is parent plus local: 10 + 0.5 = 10.5 and 2 + 0.25 = 2.25. Floats hold these
    // fractions exactly, so the checks can use plain equality.
    child->SetLocalPosition({0.5f, 0.25f, -3});
    CustomVector2 v(child);
    EXPECT_EQ(v.x, 10.5f);
    EXPECT_EQ(v.y, 2.25f);
    EXPECT_EQ(v.ToVector2(), engine::Vector2(10.5f, 2.25f));
    EXPECT_EQ(CustomVector2(engine::Vector2(1.25f, -2)).ToVector2(), engine::Vector2(1.25f, -2));
    engine::Scene::Current().Clear();
}

// Member names are localization keys and stat-bonus field names, so they must match letter for letter.
TEST(GameDataEnums, MemberNamesAndValues) {
    struct Case {
        int32_t value;
        const char* name;
        int32_t expectedValue;
        const char* expectedName;
    };
    // A generic lambda lets one table mix enum types: each call picks the ToString overload of its
    // own enum.
    auto c = [](auto member, int32_t value, const char* name) {
        return Case{static_cast<int32_t>(member), ToString(member), value, name};
    };
    const Case cases[] = {
        c(UnitGradeType::grade1, 0, "grade1"),
        c(UnitGradeType::grade14, 13, "grade14"),
        c(UnitType::Supporter, 2, "Supporter"),
        c(UnitScaleType::Giant, 3, "Giant"),
        c(UnitDamageType::Magic, 1, "Magic"),
        c(UnitDistanceType::Distance, 1, "Distance"),
        c(UnitStateType::Die, 4, "Die"),
        c(StatTreeDataType::slow, 22, "slow"),
        c(StatTreeDataType::placeSpace, 100, "placeSpace"),
        c(StatTreeDataType::placeableUnitMaxCount, 106, "placeableUnitMaxCount"),
        c(BattleStateType::End, 3, "End"),
        c(UnitPlaceModeType::Change, 2, "Change"),
    };
    for (const Case& k : cases) {
        EXPECT_EQ(k.value, k.expectedValue) << k.expectedName;
        EXPECT_STREQ(k.name, k.expectedName);
    }
    // 14 is one past grade14. ToString gives an empty string for a value without a member, while
    // EnumName falls back to its digits.
    EXPECT_STREQ(ToString(static_cast<UnitGradeType>(14)), "");
    EXPECT_EQ(EnumName(static_cast<UnitScaleType>(7)), "7");
}

TEST(GameDataEnums, StatTreeTypeNamesRoundTripAndGapsAreNotMembers) {
    int members = 0;
    // Starts below the first member and ends past the last, so both edges and the gap from 23 to
    // 99 are tested.
    for (int32_t v = -1; v <= 120; ++v) {
        auto type = static_cast<StatTreeDataType>(v);
        const bool inBlocks = (v >= 0 && v <= 22) || (v >= 100 && v <= 106);
        EXPECT_EQ(IsDefined(type), inBlocks) << v;
        if (!inBlocks) {
            EXPECT_EQ(EnumName(type), std::to_string(v));
            continue;
        }
        ++members;
        StatTreeDataType back{};
        ASSERT_TRUE(FromString(ToString(type), back)) << v;
        EXPECT_EQ(back, type);
    }
    // 0 to 22 gives 23 members and 100 to 106 gives 7.
    EXPECT_EQ(members, 30);
    StatTreeDataType out{};
    EXPECT_FALSE(FromString("Power", out));  // letter case matters
    EXPECT_EQ(EnumName(StatTreeDataType::magicCoat), "magicCoat");
}
