// Blows and their effects: dodge, defence margin, push back, stun, slow and weakening with their
// replacement rules and timers, vampire, healing, death and the end of the battle.
#include "unit_scene.h"

namespace {

int StepsUntilCleared(float duration) {
    // The timer compares before it adds: one step per added length, plus the step that ends it.
    float elapsed = 0;
    int steps = 0;
    while (duration > elapsed) {
        elapsed += engine::Time::fixedDeltaTime();
        ++steps;
    }
    return steps + 1;
}

}  // namespace

class UnitEffectsTest : public UnitScene {
protected:
    // A target and a thrower that the test drives by hand; no frame runs them.
    void Pair(BaseUnitData target, BaseUnitData thrower) {
        target.idx = 1;
        thrower.idx = 2;
        Build({target, thrower});
        this->target = Spawn(1, 20, 20, false);
        this->thrower = Spawn(2, 19.5f, 20, true);
        InitAll();
        view->curBattleStateType = BattleStateType::Pause;
    }
    BaseUnit* target = nullptr;
    BaseUnit* thrower = nullptr;
};

TEST_F(UnitEffectsTest, DodgeChanceIsFifteenPercentPerPointOfMargin) {
    struct Case {
        int meleeDodge, projectileDodge, accuracy;
        UnitDistanceType throwerKind;
        double minRate, maxRate;
    } cases[] = {
        {2, 0, 2, UnitDistanceType::Melee, 0, 0},          // margin 0: never
        {0, 0, 3, UnitDistanceType::Melee, 0, 0},          // negative margin: never
        {6, 0, 0, UnitDistanceType::Melee, 0.87, 0.93},    // 90 %
        {7, 0, 0, UnitDistanceType::Melee, 1, 1},          // 105 %: always
        {7, 0, 0, UnitDistanceType::Distance, 0, 0},       // projectiles test projectileDodge
        {0, 8, 1, UnitDistanceType::Distance, 1, 1},
    };
    for (const Case& c : cases) {
        BaseUnitData t = Row(1);
        t.meleeDodge = c.meleeDodge;
        t.projectileDodge = c.projectileDodge;
        BaseUnitData a = Row(2);
        a.accuracy = c.accuracy;
        a.attackType = c.throwerKind;
        a.slow = 1;  // a landed blow would slow; a dodged one must not
        Pair(t, a);
        const int blows = 2000;
        for (int i = 0; i < blows; ++i) target->OnTakeDamage(thrower, 1);
        auto events = EventsOf("blow", target, "target");
        ASSERT_EQ(events.size(), static_cast<size_t>(blows));
        int dodged = 0;
        for (const auto& e : events) dodged += e.fields["dodged"].get<bool>() ? 1 : 0;
        double rate = static_cast<double>(dodged) / blows;
        EXPECT_GE(rate, c.minRate) << c.meleeDodge << "/" << c.projectileDodge << " vs " << c.accuracy;
        EXPECT_LE(rate, c.maxRate) << c.meleeDodge << "/" << c.projectileDodge << " vs " << c.accuracy;
        EXPECT_EQ(target->isSlowed, dodged < blows);
        TearDown();
        SetUp();
    }
}

TEST_F(UnitEffectsTest, DefenceMarginReducesDamageAndIsNotClamped) {
    struct Case {
        UnitDamageType kind;
        int hardness, magicCoat, penetrate;
        float d;
        int hpChange;
    } cases[] = {
        {UnitDamageType::Physics, 3, 0, 1, 20, -14},   // m = 2: trunc(20 x 0.7)
        {UnitDamageType::Physics, 1, 0, 0, 20, -17},   // m = 1: 15 % off
        {UnitDamageType::Magic, 3, 0, 1, 20, -20},     // magic ignores hardness
        {UnitDamageType::Magic, 0, 3, 1, 20, -14},
        {UnitDamageType::Physics, 1, 0, 3, 20, -20},   // penetration above defence: no bonus
        {UnitDamageType::Physics, 0, 0, 0, 17.9f, -17},
        {UnitDamageType::Physics, 7, 0, 0, 20, 1},     // 20 - 21: the blow heals past maxHp
    };
    for (const Case& c : cases) {
        BaseUnitData t = Row(1);
        t.hardness = c.hardness;
        t.magicCoat = c.magicCoat;
        BaseUnitData a = Row(2);
        a.damageType = c.kind;
        a.penetrate = c.penetrate;
        Pair(t, a);
        int before = target->hp;
        target->OnTakeDamage(thrower, c.d);
        EXPECT_EQ(target->hp - before, c.hpChange) << c.hardness << "/" << c.magicCoat << "/" << c.penetrate;
        TearDown();
        SetUp();
    }
}

TEST_F(UnitEffectsTest, HpNeverDropsBelowZeroAndBlowsLandOnADeadUnit) {
    BaseUnitData a = Row(2);
    a.slow = 1;
    Pair(Row(1), a);
    target->hp = 5;
    target->OnTakeDamage(thrower, 20);
    EXPECT_EQ(target->hp, 0);
    target->isSlowed = false;
    target->OnTakeDamage(thrower, 20);
    EXPECT_EQ(target->hp, 0);
    EXPECT_TRUE(target->isSlowed);  // effects still apply until the death step
}

TEST_F(UnitEffectsTest, DefenceMarginAlsoCutsSlowAndWeakening) {
    BaseUnitData t = Row(1);
    t.hardness = 2;
    BaseUnitData a = Row(2);
    a.slow = 2;
    a.weaponBreak = 3;
    Pair(t, a);
    ASSERT_EQ(target->CalculateDamage(), 15);
    target->OnTakeDamage(thrower, 10);
    EXPECT_FALSE(target->isSlowed);
    EXPECT_EQ(target->slowPower, 1);
    EXPECT_TRUE(target->isWeaponBreak);
    EXPECT_FLOAT_EQ(target->wbPower, 0.9f);
    EXPECT_FLOAT_EQ(target->wbTime, 0.5f);
    EXPECT_TRUE(target->isDirtyDamage);
    EXPECT_EQ(target->CalculateDamage(), 13);  // trunc(0.9 x 15)
}

TEST_F(UnitEffectsTest, PushBackAddsToTheDestinationWhileGliding) {
    BaseUnitData t = Row(1);
    t.weight = 1;
    BaseUnitData a = Row(2);
    a.pushBack = 3;
    Pair(t, a);
    // The target is an enemy: it is pushed against its walking direction, towards larger x.
    target->OnTakeDamage(thrower, 0);
    EXPECT_TRUE(target->isPushedBack);
    EXPECT_EQ(target->pushBackPos, (engine::Vector3{20.5f, 20, 0}));
    target->PushBackEffect();
    engine::Vector3 firstStep = engine::Lerp2D({20, 20, 0}, {20.5f, 20, 0}, engine::Time::fixedDeltaTime() * 10);
    EXPECT_EQ(target->curPosition, firstStep);
    EXPECT_EQ(target->gameObject()->position(), firstStep);
    target->OnTakeDamage(thrower, 0);
    EXPECT_EQ(target->pushBackPos, (engine::Vector3{21, 20, 0}));
    int steps = 0;
    while (target->isPushedBack && steps < 100) {
        target->PushBackEffect();
        ++steps;
    }
    EXPECT_FALSE(target->isPushedBack);
    EXPECT_EQ(target->curPosition, (engine::Vector3{21, 20, 0}));
    EXPECT_EQ(target->pushBackPos, (engine::Vector3{0, 0, 0}));

    // Weight at or above the push does nothing.
    target->unitData.weight = 2;
    thrower->unitData.pushBack = 2;
    target->OnTakeDamage(thrower, 0);
    EXPECT_FALSE(target->isPushedBack);
}

TEST_F(UnitEffectsTest, ALongerStunReplacesTheRunningOneAndRestartsIt) {
    BaseUnitData a = Row(2);
    a.stun = 1;
    Pair(Row(1), a);
    target->isStuned = true;
    target->stunTime = 1.0f;
    target->curStunElapsedTime = 0.5f;  // 0.5 s left
    target->OnTakeDamage(thrower, 0);    // margin 1: 0.3 s
    EXPECT_FLOAT_EQ(target->stunTime, 1.0f);
    EXPECT_FLOAT_EQ(target->curStunElapsedTime, 0.5f);
    thrower->unitData.stun = 2;  // 0.6 s
    target->OnTakeDamage(thrower, 0);
    EXPECT_FLOAT_EQ(target->stunTime, 0.6f);
    EXPECT_EQ(target->curStunElapsedTime, 0);
    // Exactly as long as what is left is not longer: kept.
    target->curStunElapsedTime = 0.3f;
    ASSERT_EQ(target->stunTime - target->curStunElapsedTime, 0.3f);
    thrower->unitData.stun = 1;
    target->OnTakeDamage(thrower, 0);
    EXPECT_EQ(target->curStunElapsedTime, 0.3f);
    // Endurance is subtracted: 2 - 2 stuns nobody.
    target->isStuned = false;
    target->unitData.endure = 2;
    target->stunTime = 0;
    target->OnTakeDamage(thrower, 0);
    EXPECT_FALSE(target->isStuned);
}

TEST_F(UnitEffectsTest, SlowReplacementAndTimer) {
    BaseUnitData a = Row(2);
    a.slow = 2;  // 20 % for 1 s
    Pair(Row(1), a);
    target->OnTakeDamage(thrower, 0);
    EXPECT_TRUE(target->isSlowed);
    EXPECT_FLOAT_EQ(target->slowPower, 0.8f);
    EXPECT_FLOAT_EQ(target->slowTime, 1.0f);
    thrower->unitData.slow = 1;  // 0.5 s: shorter than the 1 s left
    target->OnTakeDamage(thrower, 0);
    EXPECT_FLOAT_EQ(target->slowPower, 0.8f);
    target->curSlowElapsedTime = 0.5f;  // exactly 0.5 s left: kept
    target->OnTakeDamage(thrower, 0);
    EXPECT_FLOAT_EQ(target->slowPower, 0.8f);
    target->curSlowElapsedTime = 0.6f;  // 0.4 s left: now the weaker slow replaces it
    target->OnTakeDamage(thrower, 0);
    EXPECT_FLOAT_EQ(target->slowPower, 0.9f);
    EXPECT_FLOAT_EQ(target->slowTime, 0.5f);
    EXPECT_EQ(target->curSlowElapsedTime, 0);

    // The timer runs in the state decision, once per fixed step.
    const int steps = StepsUntilCleared(0.5f);
    for (int i = 0; i < steps - 1; ++i) target->StateCheck();
    EXPECT_TRUE(target->isSlowed);
    target->StateCheck();
    EXPECT_FALSE(target->isSlowed);
    EXPECT_EQ(target->slowPower, 1);
    EXPECT_EQ(target->slowTime, 0);
    EXPECT_EQ(target->curSlowElapsedTime, 0);
}

TEST_F(UnitEffectsTest, TimersCompareBeforeTheyAdd) {
    Pair(Row(1), Row(2));
    const float step = engine::Time::fixedDeltaTime();
    const float duration = step + step;  // reached exactly after two additions
    target->isSlowed = target->isWeaponBreak = target->isStuned = true;
    target->slowTime = target->wbTime = target->stunTime = duration;
    target->slowPower = target->wbPower = 0.5f;
    for (int i = 0; i < 2; ++i) {
        target->SlowEffect();
        target->WeaponBreakEffect();
        target->StunState();
    }
    EXPECT_EQ(target->curSlowElapsedTime, duration);
    EXPECT_TRUE(target->isSlowed && target->isWeaponBreak && target->isStuned);
    target->SlowEffect();
    target->WeaponBreakEffect();
    target->StunState();
    EXPECT_FALSE(target->isSlowed || target->isWeaponBreak || target->isStuned);
    EXPECT_EQ(target->slowPower, 1);
    EXPECT_EQ(target->wbPower, 1);
}

TEST_F(UnitEffectsTest, WeakeningLowersDamageUntilItsTimerEnds) {
    BaseUnitData a = Row(2);
    a.weaponBreak = 3;  // 30 % for 1.5 s
    Pair(Row(1), a);
    ASSERT_EQ(target->CalculateDamage(), 15);
    target->OnTakeDamage(thrower, 0);
    EXPECT_EQ(target->CalculateDamage(), 10);  // trunc(0.7 x 15) = 10.5 -> 10
    thrower->unitData.weaponBreak = 1;
    target->OnTakeDamage(thrower, 0);  // 0.5 s is not longer than the 1.5 s left
    EXPECT_FLOAT_EQ(target->wbPower, 0.7f);

    // The weakened unit's own blows carry the lowered damage.
    thrower->hp = thrower->maxHp;
    target->curPosition = {20, 20, 0};
    int thrownBefore = thrower->hp;
    target->OnThrowDamage();
    EXPECT_EQ(thrownBefore - thrower->hp, 10);

    const int steps = StepsUntilCleared(1.5f);
    for (int i = 0; i < steps; ++i) target->StateCheck();
    EXPECT_FALSE(target->isWeaponBreak);
    EXPECT_EQ(target->wbPower, 1);
    EXPECT_EQ(target->wbTime, 0);
    EXPECT_TRUE(target->isDirtyDamage);
    EXPECT_EQ(target->CalculateDamage(), 15);
}

TEST_F(UnitEffectsTest, LargeSlowAndWeakeningAreNotClamped) {
    BaseUnitData a = Row(2);
    a.slow = 12;
    a.weaponBreak = 12;
    Pair(Row(1), a);
    target->OnTakeDamage(thrower, 0);
    EXPECT_FLOAT_EQ(target->slowPower, -0.2f);
    EXPECT_FLOAT_EQ(target->wbPower, -0.2f);
    EXPECT_EQ(target->CalculateDamage(), -3);  // trunc(-0.2 x 15)
}

TEST_F(UnitEffectsTest, VampireHealsAShareOfTheReducedDamage) {
    BaseUnitData t = Row(1);
    t.hardness = 2;
    BaseUnitData a = Row(2);
    a.vampire = 1;
    Pair(t, a);
    thrower->hp = 100;
    target->hp = 1;
    target->OnTakeDamage(thrower, 20);  // d = 14 after defence: 2.8 healed -> 2
    EXPECT_EQ(thrower->hp, 102);
    thrower->unitData.vampire = 2;
    target->OnTakeDamage(thrower, 20);  // 5.6 -> 5
    EXPECT_EQ(thrower->hp, 107);
    thrower->hp = thrower->maxHp - 1;
    target->OnTakeDamage(thrower, 20);
    EXPECT_EQ(thrower->hp, thrower->maxHp);
    // A dodged blow heals nothing.
    target->unitData.meleeDodge = 7;
    thrower->hp = 100;
    target->OnTakeDamage(thrower, 20);
    EXPECT_EQ(thrower->hp, 100);
}

TEST_F(UnitEffectsTest, HealingBySupportMarginCapsAtMaxHpAndMayHurt) {
    struct Case {
        UnitDamageType kind;
        int support, hardness, magicCoat;
        int hpBefore;
        int hpAfter;
    } cases[] = {
        {UnitDamageType::Physics, 2, 1, 0, 100, 122},  // 10 % more per point: 22
        {UnitDamageType::Magic, 2, 1, 0, 100, 124},    // magic heals against magicCoat
        {UnitDamageType::Physics, 1, 1, 0, 100, 120},  // equal: exactly d
        {UnitDamageType::Physics, 2, 1, 0, 440, 450},  // capped at maxHp
        {UnitDamageType::Physics, 0, 0, 0, 450, 450},
        {UnitDamageType::Physics, 0, 11, 0, 1, -1},    // -22 + 20: past 0
    };
    for (const Case& c : cases) {
        BaseUnitData t = Row(1);
        t.hardness = c.hardness;
        t.magicCoat = c.magicCoat;
        BaseUnitData a = Row(2);
        a.unitType = UnitType::Supporter;
        a.damageType = c.kind;
        a.support = c.support;
        Pair(t, a);
        ASSERT_EQ(target->maxHp, 450);
        target->hp = c.hpBefore;
        target->OnTakeHealing(thrower, 20);
        EXPECT_EQ(target->hp, c.hpAfter) << c.support << " vs " << c.hardness << "/" << c.magicCoat;
        TearDown();
        SetUp();
    }
    BaseUnitData t = Row(1);
    Pair(t, Row(2));
    target->hp = 100;
    target->HealingHp(10.9f);
    EXPECT_EQ(target->hp, 110);
    target->HealingHp(1000);
    EXPECT_EQ(target->hp, target->maxHp);
}

TEST_F(UnitEffectsTest, DeathLeavesTheListsAndDestroysTheUnitAfterItsDieFrames) {
    BaseUnitData ranged = Row(2);
    ranged.attackType = UnitDistanceType::Distance;
    ranged.range = 4;
    Build({Row(1), ranged}, {Ranged(2, 0.2f, {0, 0}, true)});
    BaseUnit* keeper = Spawn(1, 16, 22, true);
    BaseUnit* victim = Spawn(2, 16, 20, true);
    BaseUnit* enemy = Spawn(1, 30, 21, false);
    InitAll();
    Freeze(keeper);
    Freeze(enemy);
    Frame();
    // Fire once so the projectile and its explosion stand on their own in the scene.
    victim->OnThrowDamage();
    BaseProjectile* projectile = victim->projectileObj;
    engine::GameObject* projectileObj = projectile->gameObject();
    engine::GameObject* explosionObj = projectile->explosionObj->gameObject();
    EXPECT_EQ(projectileObj->parent(), nullptr);

    victim->hp = 0;
    Frame();  // frame 2: decision Die, then the death step
    const int64_t death = FrameNow();
    EXPECT_TRUE(victim->isDie);
    EXPECT_EQ(victim->prevUnitState, UnitStateType::Die);
    EXPECT_EQ(victim->anim->currentState(), "Die");
    EXPECT_FALSE(victim->gameObject()->GetComponent<engine::BoxCollider2D>()->enabled());
    EXPECT_EQ(view->allyList, (std::vector<BaseUnit*>{keeper}));
    EXPECT_EQ(view->allyListTrans, (std::vector<engine::GameObject*>{keeper->gameObject()}));
    EXPECT_EQ(EventsOf("death", victim).size(), 1u);
    EXPECT_EQ(view->curBattleStateType, BattleStateType::Play);

    // 6 steps of 0.02 s: the first frame whose game time is 0.12 s later, at 60 fps frame + 8.
    engine::GameObject* victimObj = victim->gameObject();
    while (FrameNow() < death + 7) {
        Frame();
        ASSERT_TRUE(engine::IsAlive(victimObj)) << "frame " << FrameNow();
        ASSERT_TRUE(engine::IsAlive(projectileObj));
        ASSERT_TRUE(engine::IsAlive(explosionObj));
    }
    Frame();
    EXPECT_FALSE(engine::IsAlive(victimObj));
    EXPECT_FALSE(engine::IsAlive(projectileObj));
    EXPECT_FALSE(engine::IsAlive(explosionObj));
}

TEST_F(UnitEffectsTest, TheLastEnemyDyingWinsTheBattle) {
    BaseUnitData strong = Row(1);
    strong.power = 50;
    BaseUnitData weak = Row(2);
    weak.vitality = 0;
    Build({strong, weak});
    Spawn(1, 20, 20, true);
    BaseUnit* enemy = Spawn(2, 20.5f, 20, false);
    InitAll();
    Freeze(enemy);
    Frames(12);  // hit on frame 10, death step on frame 11
    EXPECT_TRUE(enemy->isDie);
    EXPECT_EQ(view->curBattleStateType, BattleStateType::End);
    EXPECT_TRUE(result->won());
}

TEST_F(UnitEffectsTest, TheLastAllyDyingWithNoEnemyLeftIsALoss) {
    Build({Row(1)});
    camera->maxX = 20.1f;
    BaseUnit* ally = Spawn(1, 20.05f, 20, true);
    InitAll();
    Frames(12);  // walks off the right edge and dies with both lists empty
    EXPECT_TRUE(ally->isDie);
    EXPECT_EQ(view->curBattleStateType, BattleStateType::End);
    EXPECT_FALSE(result->won());
}

TEST_F(UnitEffectsTest, LastAllyAndLastEnemyDyingInOneFrameIsALoss) {
    BaseUnitData killer = Row(1);
    killer.vitality = 0;  // 50 hit points
    killer.power = 30;    // 51 damage
    Build({killer});
    BaseUnit* ally = Spawn(1, 20, 20, true);
    BaseUnit* enemy = Spawn(1, 20.5f, 20, false);
    InitAll();
    Frames(10);  // both hit on frame 10, allies first
    EXPECT_EQ(ally->hp, 0);
    EXPECT_EQ(enemy->hp, 0);
    EXPECT_EQ(view->curBattleStateType, BattleStateType::Play);
    Frame();
    EXPECT_TRUE(ally->isDie);
    EXPECT_TRUE(enemy->isDie);
    EXPECT_EQ(view->curBattleStateType, BattleStateType::End);
    EXPECT_FALSE(result->won());
    auto deaths = Events("death");
    ASSERT_EQ(deaths.size(), 2u);
    EXPECT_EQ(deaths[0].fields["unit"]["isAlly"], true);
    EXPECT_EQ(deaths[0].frame, deaths[1].frame);
}
