// The state machine frame by frame: decision rules and their priority, attack timing on the
// frame clock, the first attack without cool-down, regeneration ticks, field edges, stun and
// push back during an attack, the target box and nearest-first blows.
#include "unit_scene.h"

namespace {

// Frames at which a fixed step runs before the frame callbacks (60 fps, 0.02 s steps).
bool HasFixedStep(int64_t frame) { return (5 * frame) / 6 - (5 * (frame - 1)) / 6 > 0; }

// Frames until a float counter that gains `gain` per frame reaches `threshold`.
int FramesToReach(float gain, float threshold, float start = 0) {
    float t = start;
    int n = 0;
    while (t < threshold) {
        t += gain;
        ++n;
    }
    return n;
}

}  // namespace

class UnitBehaviourTest : public UnitScene {};

TEST_F(UnitBehaviourTest, DecisionRulesInPriorityOrder) {
    Build({Row(1)});
    struct Case {
        const char* name;
        int hp;
        bool stuned, pushed;
        UnitStateType state;
        int attackFrames;  // curAttackEndFrameCount
        bool target;
        float coolTime;
        UnitStateType expected;
    } cases[] = {
        {"dead beats stun", 0, true, true, UnitStateType::Attack, 3, true, 5, UnitStateType::Die},
        {"stun beats push back", 10, true, true, UnitStateType::Attack, 3, true, 5, UnitStateType::Stun},
        {"pushed while walking idles", 10, false, true, UnitStateType::Move, 12, true, 5, UnitStateType::Idle},
        {"pushed mid-attack keeps attacking", 10, false, true, UnitStateType::Attack, 3, false, 0,
         UnitStateType::Attack},
        {"attack runs on without target", 10, false, false, UnitStateType::Attack, 11, false, 0,
         UnitStateType::Attack},
        {"ended attack, cool-down not ready", 10, false, false, UnitStateType::Attack, 12, true, 4.83f,
         UnitStateType::Idle},
        {"target and attack allowed", 10, false, false, UnitStateType::Idle, 12, true, 4.84f, UnitStateType::Attack},
        {"target but attack frames left", 10, false, false, UnitStateType::Idle, 11, true, 5, UnitStateType::Idle},
        {"no target walks", 10, false, false, UnitStateType::Idle, 12, false, 5, UnitStateType::Move},
        {"ended attack, no target walks", 10, false, false, UnitStateType::Attack, 12, false, 5,
         UnitStateType::Move},
    };
    BaseUnit* u = Spawn(1, 20, 20, true);
    BaseUnit* foe = Spawn(1, 20.5f, 20, false);
    InitAll();
    view->curBattleStateType = BattleStateType::Pause;  // the test makes the calls
    for (const Case& c : cases) {
        foe->gameObject()->SetPosition({c.target ? 20.5f : 25.0f, 20, 0});
        u->hp = c.hp;
        u->isStuned = c.stuned;
        u->isPushedBack = c.pushed;
        u->pushBackPos = u->curPosition;
        u->curUnitState = c.state;
        u->curAttackEndFrameCount = c.attackFrames;
        u->curAttackCoolTime = c.coolTime;
        u->StateCheck();
        EXPECT_EQ(u->curUnitState, c.expected) << c.name;
    }
}

TEST_F(UnitBehaviourTest, AttackStartsAtOnceHitsOnFrameEightAndEndsAfterFrameEleven) {
    Build({Row(1)});
    BaseUnit* ally = Spawn(1, 20, 20, true);
    BaseUnit* foe = Spawn(1, 20.5f, 20, false);
    InitAll();
    Freeze(foe);

    std::vector<UnitStateType> stateAfterFrame(40);
    std::vector<int> countAfterFrame(40);
    for (int f = 1; f < 40; ++f) {
        Frame();
        stateAfterFrame[f] = ally->curUnitState;
        countAfterFrame[f] = ally->curAttackEndFrameCount;
    }
    auto attacks = EventsOf("state", ally);
    ASSERT_FALSE(attacks.empty());
    // The first decision of the battle (the first fixed step, in frame 2) starts the attack.
    EXPECT_EQ(attacks[0].fields["state"], "Attack");
    const int64_t entry = attacks[0].frame;
    EXPECT_EQ(entry, 2);
    EXPECT_EQ(attacks[0].fixedStep, 1);

    auto blows = EventsOf("blow", ally, "thrower");
    ASSERT_EQ(blows.size(), 1u);
    EXPECT_EQ(blows[0].frame, entry + 8);
    EXPECT_EQ(foe->hp, foe->maxHp - ally->damage);

    // Frame entry + k sees the count k; after entry + 11 it is 12 and the attack is over.
    for (int k = 0; k <= 11; ++k) {
        EXPECT_EQ(stateAfterFrame[entry + k], UnitStateType::Attack) << "frame " << entry + k;
        EXPECT_EQ(countAfterFrame[entry + k], k + 1);
    }
    int64_t next = entry + 12;
    while (!HasFixedStep(next)) ++next;
    EXPECT_EQ(stateAfterFrame[next], UnitStateType::Idle);
    ASSERT_GE(attacks.size(), 2u);
    EXPECT_EQ(attacks[1].fields["state"], "Idle");
    EXPECT_EQ(attacks[1].frame, next);
}

TEST_F(UnitBehaviourTest, NextAttackWaitsForTheCoolDownOnTheFrameClock) {
    BaseUnitData row = Row(1);
    row.attackSpeed = 3;  // 1.6 per second
    Build({row});
    BaseUnit* ally = Spawn(1, 20, 20, true);
    BaseUnit* foe = Spawn(1, 20.5f, 20, false);
    InitAll();
    Freeze(foe);
    Frames(400);

    std::vector<int64_t> attackFrames;
    for (const auto& e : EventsOf("state", ally))
        if (e.fields["state"] == "Attack") attackFrames.push_back(e.frame);
    ASSERT_GE(attackFrames.size(), 2u);
    // The counter restarts at 0 on the entry frame and gains step x attackSpeed every frame; the
    // next decision after it reaches 4.84 starts the next attack.
    float gain = engine::Time::fixedDeltaTime() * ally->attackSpeed;
    int64_t ready = attackFrames[0] + FramesToReach(gain, 4.84f);
    while (!HasFixedStep(ready)) ++ready;
    EXPECT_EQ(attackFrames[1], ready);
    EXPECT_EQ(EventsOf("blow", ally, "thrower").size(), attackFrames.size());
}

TEST_F(UnitBehaviourTest, RegenerationTicksOnTheFrameClockAndStopsAtMaxHp) {
    BaseUnitData row = Row(1);
    row.vitality = 0;
    row.cost = 10;  // maxHp 100
    row.hpRegen = 1;  // 2 per tick
    Build({row});
    BaseUnit* walker = Spawn(1, 15, 20, true);
    BaseUnit* slowed = Spawn(1, 15, 21, true);
    BaseUnit* stunned = Spawn(1, 15, 19, true);
    BaseUnit* nearlyFull = Spawn(1, 15, 21.5f, true);
    BaseUnit* exact = Spawn(1, 15, 18.5f, true);
    InitAll();
    // A counter that lands exactly on 2 has reached it and ticks.
    exact->hp = 50;
    exact->curHpRegenCoolTime = 2.0f - 0.02f;
    ASSERT_EQ(exact->curHpRegenCoolTime + engine::Time::fixedDeltaTime(), 2.0f);
    walker->hp = slowed->hp = stunned->hp = 50;
    nearlyFull->hp = 99;
    slowed->isSlowed = true;
    slowed->slowPower = 0.5f;
    slowed->slowTime = 1e6f;
    Freeze(stunned);

    const float step = engine::Time::fixedDeltaTime();
    const int period = FramesToReach(step, 2);
    float slowGain = step * 0.5f;
    const int slowPeriod = FramesToReach(slowGain, 2);
    for (int f = 1; f <= 3 * period; ++f) {
        Frame();
        int ticks = f / period;
        EXPECT_EQ(walker->hp, 50 + 2 * ticks) << "frame " << f;
        EXPECT_EQ(slowed->hp, 50 + 2 * (f / slowPeriod)) << "frame " << f;
        EXPECT_EQ(nearlyFull->hp, ticks > 0 ? 100 : 99);
        if (f == 1) {
            EXPECT_EQ(exact->hp, 52);
        }
    }
    EXPECT_EQ(stunned->hp, 50);
    EXPECT_EQ(walker->curUnitState, UnitStateType::Move);
}

TEST_F(UnitBehaviourTest, AnEnemyCrossingTheLeftEdgeLosesTheBattleAtOnce) {
    Build({Row(1)});
    BaseUnit* ally = Spawn(1, 30, 22, true);
    BaseUnit* enemy = Spawn(1, 14.6f, 20, false);
    InitAll();
    Freeze(ally);

    // Walking starts at the first decision (frame 2); each frame moves by -step x speed.
    float x = 14.6f;
    int64_t crossing = 1;
    while (x > 14.5f) {
        engine::Vector3 delta = engine::Vector3{-1, 0, 0} * engine::Time::fixedDeltaTime();
        delta = delta * 1.0f;
        delta = delta * enemy->moveSpeed;
        x = x + delta.x;
        ++crossing;
    }
    while (FrameNow() < crossing - 1) {
        Frame();
        ASSERT_EQ(view->curBattleStateType, BattleStateType::Play) << "frame " << FrameNow();
    }
    Frame();
    EXPECT_EQ(view->curBattleStateType, BattleStateType::End);
    EXPECT_FALSE(result->won());
    EXPECT_EQ(enemy->hp, 0);
    EXPECT_EQ(enemy->curPosition.x, x);
}

TEST_F(UnitBehaviourTest, UnitsOnOrBeyondTheFieldEdgesDie) {
    Build({Row(1)});
    camera->maxX = 30;
    BaseUnit* keeper = Spawn(1, 20, 22, true);  // keeps the battle going
    BaseUnit* leftAlly = Spawn(1, 14.5f, 20, true);
    BaseUnit* rightAlly = Spawn(1, 29.995f, 20, true);
    BaseUnit* rightEnemy = Spawn(1, 30, 19, false);
    BaseUnit* keeperEnemy = Spawn(1, 25, 18, false);
    InitAll();
    Freeze(keeper);
    Freeze(keeperEnemy);

    Frame();  // no fixed step yet: the edges are applied on the recorded positions
    EXPECT_EQ(leftAlly->hp, 0);
    EXPECT_EQ(rightEnemy->hp, 0);
    EXPECT_GT(rightAlly->hp, 0);
    Frames(3);  // walks past 30
    EXPECT_TRUE(leftAlly->isDie);
    EXPECT_TRUE(rightEnemy->isDie);
    EXPECT_TRUE(rightAlly->isDie);
    EXPECT_EQ(view->allyList, (std::vector<BaseUnit*>{keeper}));
    EXPECT_EQ(view->enemyList, (std::vector<BaseUnit*>{keeperEnemy}));
    EXPECT_EQ(view->curBattleStateType, BattleStateType::Play);
}

TEST_F(UnitBehaviourTest, StunBeforeTheHitFrameCutsTheAttackShort) {
    BaseUnitData row = Row(1);
    row.attackSpeed = 20;  // a short cool-down, so the next attack comes soon
    BaseUnitData stunner = Row(2);
    stunner.stun = 2;  // 0.6 s
    Build({row, stunner});
    BaseUnit* ally = Spawn(1, 20, 20, true);
    BaseUnit* foe = Spawn(1, 20.5f, 20, false);
    InitAll();
    Freeze(foe);
    BaseUnit* source = engine::Instantiate(db->FindUnitObjOfIdx(2)->gameObject())->GetComponent<BaseUnit>();
    source->unitData = stunner;

    Frames(5);  // attack entered in frame 2, now at frame 3 of it
    ASSERT_EQ(ally->curUnitState, UnitStateType::Attack);
    ally->OnTakeDamage(source, 0);
    ASSERT_TRUE(ally->isStuned);
    Frames(150);

    auto states = EventsOf("state", ally);
    ASSERT_GE(states.size(), 3u);
    EXPECT_EQ(states[0].fields["state"], "Attack");
    EXPECT_EQ(states[1].fields["state"], "Stun");
    EXPECT_EQ(states[1].frame, 6);
    int64_t reentry = 0;
    for (const auto& e : states)
        if (e.fields["state"] == "Attack" && e.frame > states[1].frame) {
            reentry = e.frame;
            break;
        }
    ASSERT_GT(reentry, 0);
    auto blows = EventsOf("blow", ally, "thrower");
    ASSERT_FALSE(blows.empty());
    // Nothing from the cut attack; the next one starts afresh and hits 8 frames after its entry.
    EXPECT_EQ(blows[0].frame, reentry + 8);
    // The stun lasted 0.6 s on the frame clock: it ends on the first frame whose step finds the
    // elapsed time caught up, and the next decision leaves Stun.
    int64_t stunEnd = states[1].frame + FramesToReach(engine::Time::fixedDeltaTime(), 0.6f);
    int64_t leave = stunEnd + 1;
    while (!HasFixedStep(leave)) ++leave;
    EXPECT_EQ(states[2].frame, leave);
    EXPECT_EQ(states[2].fields["state"], "Idle");  // the cool-down is not full yet
}

TEST_F(UnitBehaviourTest, PushBackDuringAnAttackLetsItFinishThenHoldsIdle) {
    BaseUnitData row = Row(1);
    row.weight = 1;
    BaseUnitData pusher = Row(2);
    pusher.pushBack = 3;  // 0.5 back
    Build({row, pusher});
    BaseUnit* ally = Spawn(1, 20, 20, true);
    BaseUnit* foe = Spawn(1, 20.3f, 20, false);
    InitAll();
    Freeze(foe);
    BaseUnit* source = engine::Instantiate(db->FindUnitObjOfIdx(2)->gameObject())->GetComponent<BaseUnit>();
    source->unitData = pusher;

    Frames(5);
    ally->OnTakeDamage(source, 0);
    ASSERT_TRUE(ally->isPushedBack);
    EXPECT_EQ(ally->pushBackPos, (engine::Vector3{19.5f, 20, 0}));
    Frames(9);  // through frame 14: the attack entered at 2 has hit and ended
    auto blows = EventsOf("blow", ally, "thrower");
    ASSERT_EQ(blows.size(), 1u);
    EXPECT_EQ(blows[0].frame, 10);
    EXPECT_TRUE(ally->isPushedBack);
    EXPECT_EQ(ally->curUnitState, UnitStateType::Idle);
    EXPECT_LT(ally->curPosition.x, 20);
    for (int f = 0; f < 60 && ally->isPushedBack; ++f) {
        Frame();
        EXPECT_EQ(ally->curUnitState, UnitStateType::Idle);
    }
    // The glide snaps onto its end point.
    EXPECT_FALSE(ally->isPushedBack);
    EXPECT_EQ(ally->curPosition, (engine::Vector3{19.5f, 20, 0}));
    EXPECT_EQ(ally->gameObject()->position(), (engine::Vector3{19.5f, 20, 0}));
    EXPECT_EQ(ally->pushBackPos, (engine::Vector3{0, 0, 0}));
    Frames(2);
    EXPECT_EQ(ally->curUnitState, UnitStateType::Move);  // the foe is now out of reach
}

TEST_F(UnitBehaviourTest, TargetBoxEdges) {
    BaseUnitData melee = Row(1);
    melee.area = 2;
    melee.range = 1;  // 0.75 ahead, 0.5 up and down
    BaseUnitData ranged = Row(2);
    ranged.attackType = UnitDistanceType::Distance;
    ranged.range = 10;  // 5.25 ahead, 0.25 up and down
    Build({melee, ranged});
    struct Case {
        int idx;
        bool ally;
        float dx, dy;
        bool found;
    } cases[] = {
        {1, true, 0.75f, 0, true},   {1, true, 0.7501f, 0, false}, {1, true, 0, 0, false},
        {1, true, -0.25f, 0, false}, {1, true, 0.5f, 0.5f, true},  {1, true, 0.5f, -0.5f, true},
        {1, true, 0.5f, 0.5001f, false}, {1, false, -0.75f, 0, true}, {1, false, 0, 0, false},
        {1, false, 0.25f, 0, false}, {2, true, 5.25f, 0, true},    {2, true, 5.26f, 0, false},
        {2, true, 1, 0.25f, true},   {2, true, 1, 0.26f, false},   {2, false, -5.25f, -0.25f, true},
    };
    for (const Case& c : cases) {
        BaseUnit* seeker = Spawn(c.idx, 20, 20, c.ally);
        BaseUnit* other = Spawn(1, 20 + c.dx, 20 + c.dy, !c.ally);
        seeker->InitUnit(c.ally);
        other->InitUnit(!c.ally);
        EXPECT_EQ(seeker->FindTargets(), c.found) << "idx " << c.idx << " ally " << c.ally << " at " << c.dx << ","
                                                  << c.dy;
        // Clear the field for the next case.
        view->allyList.clear();
        view->enemyList.clear();
        view->allyListTrans.clear();
        view->enemyListTrans.clear();
        engine::Destroy(seeker->gameObject());
        engine::Destroy(other->gameObject());
    }
}

TEST_F(UnitBehaviourTest, ASupporterWithoutAllyAheadWalksPastFoes) {
    BaseUnitData healer = Row(1);
    healer.unitType = UnitType::Supporter;
    Build({healer, Row(2)});
    BaseUnit* supporter = Spawn(1, 20, 20, true);
    BaseUnit* foe = Spawn(2, 20.5f, 20, false);
    InitAll();
    Freeze(foe);
    Frames(3);
    EXPECT_EQ(supporter->curUnitState, UnitStateType::Move);
    EXPECT_GT(supporter->curPosition.x, 20);
    EXPECT_EQ(foe->hp, foe->maxHp);
}

TEST_F(UnitBehaviourTest, ABlowHitsTheNearestUpToCountTiesInListOrder) {
    BaseUnitData row = Row(1);
    row.count = 2;
    row.area = 2;
    Build({row, Row(2)});
    BaseUnit* ally = Spawn(1, 20, 20, true);
    BaseUnit* far = Spawn(2, 20.7f, 20, false);
    BaseUnit* tieLow = Spawn(2, 20.3f, 19.8f, false);
    BaseUnit* tieHigh = Spawn(2, 20.3f, 20.2f, false);
    BaseUnit* near = Spawn(2, 20.1f, 20, false);
    InitAll();
    for (BaseUnit* u : view->enemyList) Freeze(u);
    ally->OnThrowDamage();
    EXPECT_EQ(near->hp, near->maxHp - ally->damage);
    EXPECT_EQ(tieLow->hp, tieLow->maxHp - ally->damage);  // first of the two at equal distance
    EXPECT_EQ(tieHigh->hp, tieHigh->maxHp);
    EXPECT_EQ(far->hp, far->maxHp);
    EXPECT_EQ(ally->curTargetList,
              (std::vector<BaseUnit*>{near, tieLow, tieHigh, far}));  // sorted in place, nearest first
}

TEST_F(UnitBehaviourTest, ManyTargetsAtOneDistanceKeepTheirListOrder) {
    Build({Row(1), Row(2)});
    BaseUnit* ally = Spawn(1, 20, 20, true);
    std::vector<BaseUnit*> crowd;
    for (int i = 0; i < 40; ++i) crowd.push_back(Spawn(2, 20.5f, i % 2 ? 20.1f : 19.9f, false));
    InitAll();
    ally->OnThrowDamage();
    EXPECT_EQ(ally->curTargetList, crowd);
    EXPECT_EQ(crowd[0]->hp, crowd[0]->maxHp - ally->damage);
    for (size_t i = 1; i < crowd.size(); ++i) EXPECT_EQ(crowd[i]->hp, crowd[i]->maxHp);
}
