// Units at the ends of the content's ranges: hit points, damage and every blow stay defined (the
// sanitizer build halts on any overflow), and the figures follow the rules' formulas.
#include <climits>
#include <cmath>

#include "data/content_ranges.h"
#include "unit_scene.h"

namespace {

using content_ranges::Of;

int Max(const char* name) { return static_cast<int>(Of("units", name).max); }

// Every stat at the top of its range, the highest grade and the biggest body.
BaseUnitData Strongest(int idx) {
    BaseUnitData r;
    r.idx = idx;
    r.grade = UnitGradeType::grade14;
    r.scaleType = UnitScaleType::Big;
    r.cost = Max("cost");
    r.range = Max("range");
    r.area = Max("area");
    r.count = Max("count");
    r.attackSpeed = Max("attackSpeed");
    r.moveSpeed = Max("moveSpeed");
    r.power = Max("power");
    r.vitality = Max("vitality");
    r.pushBack = Max("pushBack");
    r.stun = Max("stun");
    r.slow = Max("slow");
    r.weaponBreak = Max("weaponBreak");
    r.hardness = Max("hardness");
    r.magicCoat = Max("magicCoat");
    r.vampire = Max("vampire");
    r.hpRegen = Max("hpRegen");
    r.support = Max("support");
    return r;
}

class UnitRangeEndsTest : public UnitScene {};

TEST_F(UnitRangeEndsTest, TheStrongestUnitHasTheFormulasFiguresAndFitsAnInt) {
    Build({Strongest(1)});
    BaseUnit* u = Spawn(1, 16, 20, true);
    u->InitUnit(true);
    // In double: (vitality × 4 + 50) × (1 + 0.1 cost) × (1 + 0.08 grade) × 1.8, and alike for damage.
    double hp = (10000.0 * 4 + 50) * (1 + 0.1 * 10000) * (1 + 0.08 * 13) * 1.8;
    double damage = (10000.0 * 1.2 + 15) * (1 + 0.1 * 10000) * (1 + 0.08 * 13);
    EXPECT_NEAR(u->maxHp, hp, hp * 1e-5);
    EXPECT_NEAR(u->damage, damage, damage * 1e-5);
    EXPECT_LT(u->maxHp, INT_MAX / 10);
    EXPECT_EQ(u->hp, u->maxHp);
    EXPECT_NEAR(u->hpRegen, 100.0 * u->maxHp * 0.025, u->hpRegen * 1e-5);  // the product is wider than an int
}

TEST_F(UnitRangeEndsTest, BlowsAtTheEndsOfEveryMarginStayDefined) {
    BaseUnitData breaker = Row(2);
    breaker.weaponBreak = Max("weaponBreak");
    BaseUnitData glass = Strongest(3);  // the strongest blow, and no defence against weakening
    glass.hardness = 0;
    glass.magicCoat = 0;
    Build({Strongest(1), breaker, glass});
    BaseUnit* tank = Spawn(1, 16, 20, true);
    BaseUnit* w = Spawn(2, 16.4f, 20, false);
    BaseUnit* b = Spawn(3, 16.5f, 20, false);
    InitAll();

    // Weakened by 100 points, the strongest blow turns to -9 times itself.
    b->OnTakeDamage(w, 0);
    EXPECT_FLOAT_EQ(b->wbPower, 1 + 100 * -0.1f);
    const float negative = static_cast<float>(b->CalculateDamage());
    ASSERT_LT(negative, -1e8f);

    // A defence margin of 100 multiplies a blow by -14: both signs reach far past an int.
    tank->hp = tank->maxHp;
    tank->OnTakeDamage(b, negative);
    EXPECT_EQ(tank->hp, 0);
    tank->hp = tank->maxHp;
    tank->OnTakeDamage(b, -negative);
    EXPECT_EQ(tank->hp, INT_MAX) << "a blow that heals past every bound stops at the largest int";

    // Healing that removes hit points, past the bottom of an int.
    tank->hp = 10;
    tank->OnTakeHealing(b, -8.0f * static_cast<float>(INT_MAX));
    EXPECT_EQ(tank->hp, INT_MIN + 10);
    tank->OnTakeHealing(b, -8.0f * static_cast<float>(INT_MAX));
    EXPECT_EQ(tank->hp, INT_MIN);

    // Life drained from a blow larger than any int, and a heal of nothing at all.
    tank->hp = 10;
    tank->OnTakeVampireHP(b, 3e30f);
    EXPECT_EQ(tank->hp, tank->maxHp);
    tank->HealingHp(std::nanf(""));
    EXPECT_EQ(tank->hp, tank->maxHp);

    // Regeneration past the top of an int still ends at maxHp.
    tank->hp = tank->maxHp - 1;
    tank->hpRegen = INT_MAX;
    tank->curHpRegenCoolTime = 10;
    tank->StateUpdate();
    EXPECT_EQ(tank->hp, tank->maxHp);
}

}  // namespace
