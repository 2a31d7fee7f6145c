// Projectiles and explosions: flight, contact box, piercing up to count, exploding area hits with
// the shuffle, explosion display, pause, supporters' heals, restart and death of the thrower.
#include <algorithm>
#include <map>
#include <set>

#include "unit_scene.h"

// Stages single throws: Thrower builds the tables and places the throwing unit, Foes adds targets,
// Start freezes them all, and the test then calls OnThrowDamage itself and reads the outcome from
// the trace. Spawn every unit before Start, since it freezes just the units that are in the lists
// at that moment.
class ProjectileTest : public UnitScene {
protected:
    // A ranged ally at (20, 20) that throws only when the test says so.
    BaseUnit* Thrower(int count, int area = 1, bool explodes = false, engine::Vector2 offset = {0, 0},
                      UnitType type = UnitType::Attacker, int range = 10, float moveSpeed = 0.2f) {
        BaseUnitData row = Row(1);
        row.attackType = UnitDistanceType::Distance;
        row.range = range;
        row.count = count;
        row.area = area;
        row.unitType = type;
        // Joins the idx 2 row from SetUp, so that both kinds of unit are in the tables when Build
        // runs. Spawn comes after Build because it looks units up by idx.
        rows_.insert(rows_.begin(), row);
        Build(rows_, {Ranged(1, moveSpeed, offset, explodes)});
        BaseUnit* thrower = Spawn(1, 20, 20, true);
        return thrower;
    }
    // Targets of idx 2 (frozen foes) at these positions, then play.
    std::vector<BaseUnit*> Foes(std::vector<engine::Vector2> at, bool ally = false) {
        // The result keeps the order of the positions, so foes[i] stands at the i-th one given.
        std::vector<BaseUnit*> out;
        for (auto p : at) out.push_back(Spawn(2, p.x, p.y, ally));
        return out;
    }
    void Start(BaseUnit* thrower) {
        InitAll();
        for (BaseUnit* u : view->allyList) Freeze(u);
        for (BaseUnit* u : view->enemyList) Freeze(u);
        (void)thrower;
    }
    // Runs frames until the projectile has vanished (or a limit).
    int FlyOut(BaseProjectile* p, int limit = 200) {
        // The limit turns a projectile that never vanishes into a failed expectation instead of an
        // endless loop. The projectile must outlive the flight, as the loop keeps reading its game
        // object.
        int frames = 0;
        while (p->gameObject()->activeSelf() && frames < limit) {
            Frame();
            ++frames;
        }
        return frames;
    }
    // Ids come in the order of the hits since the trace was last cleared, and a unit hit twice is
    // listed twice.
    std::vector<int> HitIds(const BaseUnit* thrower) const {
        std::vector<int> ids;
        for (const auto& e : EventsOf("projectileHit", thrower)) ids.push_back(e.fields["target"]["id"]);
        return ids;
    }
    void SetUp() override {
        UnitScene::SetUp();
        // Assigned, not appended, so a repeated SetUp also drops the thrower row that the last
        // round inserted.
        rows_ = {Row(2)};
    }
    std::vector<BaseUnitData> rows_;
};

// The contact box is 0.2 deep, so at 0.05 per step a unit stays in it for about four steps, and
// only the hit list prevents repeated damage. The foes stand 0.4 apart, so the box never holds two
// of them and the order of hits follows their x.
TEST_F(ProjectileTest, PiercingHitsTheFirstCountUnitsOnceAndVanishesOnTheLastHit) {
    // A slow projectile touches each unit on several steps; it still hits each once.
    for (auto [count, speed] : {std::pair{3, 0.05f}, std::pair{1, 0.2f}}) {
        BaseUnit* thrower = Thrower(count, 1, false, {0, 0}, UnitType::Attacker, 10, speed);
        auto foes = Foes({{21.1f, 20}, {21.5f, 20}, {21.9f, 20}, {22.3f, 20}});
        Start(thrower);
        thrower->OnThrowDamage();
        BaseProjectile* p = thrower->projectileObj;
        ASSERT_TRUE(p->gameObject()->activeSelf());
        FlyOut(p, 400);
        std::vector<int> expected;
        for (int i = 0; i < count; ++i) expected.push_back(foes[static_cast<size_t>(i)]->traceId);
        EXPECT_EQ(HitIds(thrower), expected) << "count " << count;
        for (size_t i = 0; i < foes.size(); ++i)
            EXPECT_EQ(foes[i]->hp, foes[i]->maxHp - (static_cast<int>(i) < count ? thrower->damage : 0));
        auto ends = EventsOf("projectileEnd", thrower);
        ASSERT_EQ(ends.size(), 1u);
        EXPECT_EQ(ends[0].fields["reason"], "count");
        // It vanished in the step of its last hit, short of its end point.
        EXPECT_LT(p->curPosition.x, p->endPos.x);
        // The framework calls SetUp once per test, so the second round needs a fresh scene built
        // by hand. Ending on SetUp leaves a live scene for the framework's own TearDown.
        TearDown();
        SetUp();
    }
}

TEST_F(ProjectileTest, FlightEndsAtTheReachWithoutContact) {
    BaseUnit* thrower = Thrower(1);
    Start(thrower);
    BaseProjectile* p = thrower->projectileObj;
    thrower->OnThrowDamage();
    EXPECT_EQ(p->endPos, (engine::Vector3{25.25f, 20, 0}));  // 20 + (1 x 10) x 0.5 + 0.25
    const float step = p->moveSpeed;
    Frames(2);  // frame 1 has no fixed step
    EXPECT_FLOAT_EQ(p->curPosition.x, 20 + step);
    FlyOut(p);
    EXPECT_FALSE(p->gameObject()->activeSelf());
    // The reach of 5.25 at 0.2 per step takes 26.25 steps, so the last step must be cut short to
    // land on the end point instead of passing it.
    EXPECT_EQ(p->curPosition, p->endPos);
    EXPECT_EQ(p->gameObject()->position(), p->endPos);
    EXPECT_EQ(EventsOf("projectileEnd", thrower)[0].fields["reason"], "end");
}

// Builds its own tables because Thrower places an ally.
TEST_F(ProjectileTest, AnEnemyThrowsToTheLeftFromItsMirroredSpawnPoint) {
    BaseUnitData row = Row(1);
    row.attackType = UnitDistanceType::Distance;
    row.range = 6;
    Build({row, Row(2)}, {Ranged(1, 0.2f, {0.3f, 0.1f})});
    BaseUnit* enemy = Spawn(1, 25, 20, false);
    BaseUnit* ally = Spawn(2, 23, 20, true);
    Start(enemy);
    enemy->OnThrowDamage();
    BaseProjectile* p = enemy->projectileObj;
    // The local offset stays positive; the thrower's mirrored scale turns it into 25 - 0.3 = 24.7
    // in the world.
    EXPECT_EQ(p->createPosLocal, (engine::Vector3{0.3f, 0.1f, 0}));
    EXPECT_EQ(p->curPosition, (engine::Vector3{24.7f, 20.1f, 0}));
    // The reach counts from the thrower's x of 25 and not from the spawn point, which would give
    // 21.45 instead of 21.75.
    EXPECT_EQ(p->endPos, (engine::Vector3{25 - 3.0f - 0.25f, 20.1f, 0}));
    EXPECT_EQ(p->spriteRenderer->color, engine::Color::Gray());
    EXPECT_EQ(p->gameObject()->localScale().x, -1);  // detached keeping the thrower's mirroring
    FlyOut(p);
    EXPECT_EQ(ally->hp, ally->maxHp - enemy->damage);
}

// The first foe is 0.1 from the flight line but 0.25 from the thrower's height, so it is missed;
// the second is 0.3 from the line but 0.15 from that height, so it is hit. A count of 5 exceeds
// the four foes, so the count cannot end the flight early.
TEST_F(ProjectileTest, ContactIsMeasuredFromTheThrowersHeight) {
    BaseUnit* thrower = Thrower(5, 1, false, {0, 0.15f});
    // The projectile flies at 20.15; the box is 20 +- 0.2.
    auto foes = Foes({{21.1f, 20.25f}, {21.5f, 19.85f}, {21.9f, 20.19f}, {22.3f, 20.3f}});
    Start(thrower);
    thrower->OnThrowDamage();
    FlyOut(thrower->projectileObj);
    EXPECT_EQ(HitIds(thrower), (std::vector<int>{foes[1]->traceId, foes[2]->traceId}));
}

TEST_F(ProjectileTest, AProjectileStandsStillWhileTheBattleIsPaused) {
    BaseUnit* thrower = Thrower(1);
    Start(thrower);
    thrower->OnThrowDamage();
    BaseProjectile* p = thrower->projectileObj;
    Frame();
    engine::Vector3 at = p->curPosition;
    view->ButtonPuase();
    Frames(10);
    EXPECT_EQ(p->curPosition, at);
    view->ButtonContinue();
    // A frame may pass without a fixed step, so one frame would not be sure to move the
    // projectile.
    Frames(2);
    EXPECT_GT(p->curPosition.x, at.x);
}

TEST_F(ProjectileTest, ARethrowRestartsTheFlightAndItsHitList) {
    BaseUnit* thrower = Thrower(2);
    auto foes = Foes({{21.1f, 20}, {23, 20}});
    Start(thrower);
    thrower->OnThrowDamage();
    BaseProjectile* p = thrower->projectileObj;
    // Stops at the first hit. With a count of 2 the projectile is then still in flight, so the
    // next throw interrupts it.
    for (int i = 0; i < 10 && p->damagedTargets.empty(); ++i) Frame();
    ASSERT_EQ(p->damagedTargets, (std::vector<BaseUnit*>{foes[0]}));
    thrower->OnThrowDamage();
    EXPECT_EQ(p->curPosition, (engine::Vector3{20, 20, 0}));
    // If the old list were kept, the first foe would be skipped on the second flight and the trace
    // would hold two hits instead of three.
    EXPECT_TRUE(p->damagedTargets.empty());
    FlyOut(p);
    // The first foe is hit again by the new throw, then the second ends it.
    EXPECT_EQ(HitIds(thrower), (std::vector<int>{foes[0]->traceId, foes[0]->traceId, foes[1]->traceId}));
}

TEST_F(ProjectileTest, AnExplosionHitsTheNearestAndOthersAtRandomWithinItsArea) {
    // area 4: r = 1 ahead of the contact point and 1 up and down; count 2.
    BaseUnit* thrower = Thrower(2, 4, true);
    // The nearest comes last in the list: the sort puts it first.
    auto foes = Foes({{21.6f, 20.5f}, {21.9f, 19.2f}, {21.95f, 20}, {21.5f, 21.1f}, {23, 20}, {21.1f, 20}});
    // Five steps of 0.2 bring the projectile to x 21, where the foe at 21.1 enters the contact
    // box. The area then reaches to x 22 and from height 19 to 21, which takes in these three and
    // leaves out the foes at height 21.1 and at x 23.
    const std::set<int> area = {foes[0]->traceId, foes[1]->traceId, foes[2]->traceId};
    Start(thrower);
    BaseProjectile* p = thrower->projectileObj;
    BaseExplosion* explosion = p->explosionObj;
    std::map<int, int> second;
    // Each of the three others has roughly a one in three chance per throw, so sixty throws leave
    // practically no chance that one is never picked.
    for (int throwNum = 0; throwNum < 60; ++throwNum) {
        // Without clearing the trace, HitIds would also return earlier throws; restoring hp keeps
        // the foes alive through all the rounds.
        trace.clear();
        for (BaseUnit* f : foes) f->hp = f->maxHp;
        thrower->OnThrowDamage();
        FlyOut(p);
        auto hits = HitIds(thrower);
        ASSERT_EQ(hits.size(), 2u);
        EXPECT_EQ(hits[0], foes[5]->traceId);  // the nearest is always hit
        EXPECT_TRUE(area.count(hits[1])) << hits[1];
        second[hits[1]]++;
        ASSERT_EQ(EventsOf("projectileEnd", thrower).size(), 1u);
        EXPECT_EQ(EventsOf("projectileEnd", thrower)[0].fields["reason"], "explode");
        // The burst stands at the nearest unit's x, at the thrower's height.
        EXPECT_EQ(explosion->gameObject()->position(), (engine::Vector3{21.1f, 20, 0}));
        // The burst is detached while it shows, so the projectile's deactivation does not hide it.
        EXPECT_EQ(explosion->gameObject()->parent(), nullptr);
        for (int i = 0; i < 20 && explosion->gameObject()->activeSelf(); ++i) Frame();
    }
    EXPECT_EQ(second.size(), area.size());  // each of the others gets picked some time
}

TEST_F(ProjectileTest, AnExplosionStaysForItsFramesEvenWhilePaused) {
    BaseUnit* thrower = Thrower(1, 2, true);
    Foes({{21.1f, 20}});
    Start(thrower);
    BaseExplosion* explosion = thrower->projectileObj->explosionObj;
    thrower->OnThrowDamage();
    FlyOut(thrower->projectileObj);
    ASSERT_TRUE(explosion->gameObject()->activeSelf());
    EXPECT_EQ(explosion->spriteRenderer->color, engine::Color::White());
    view->ButtonPuase();
    const int64_t shown = engine::Time::fixedStepCount();
    while (explosion->gameObject()->activeSelf()) Frame();
    // Shown during the projectile's step; then its own steps count up to attackEndFrame.
    EXPECT_EQ(explosion->curFrame, explosion->attackEndFrame);
    // Measured in fixed steps, not frames, because a frame need not contain one. Steps taken
    // during the pause count as well.
    EXPECT_EQ(engine::Time::fixedStepCount() - shown, explosion->attackEndFrame);
}

TEST_F(ProjectileTest, ShuffleKeepsTheNearestFirstAndSwapsAcrossTheWholeRest) {
    BaseUnit* thrower = Thrower(5);
    auto foes = Foes({{30, 20}, {30, 21}, {30, 22}, {30, 19}, {30, 18}});
    Start(thrower);
    BaseProjectile* p = thrower->projectileObj;
    for (uint32_t seed = 1; seed <= 50; ++seed) {
        // The shuffle works in place, so each seed starts again from the same order.
        p->curTargetList = foes;
        engine::Random::InitState(seed);
        p->ShuffleTargets();
        // The same draws applied by the procedure as written.
        std::vector<BaseUnit*> rest(foes.begin() + 1, foes.end());
        // Seeding again replays the same numbers, so the comparison also fixes how many draws are
        // made and from which range. Five targets leave a rest of four, which takes four draws.
        engine::Random::InitState(seed);
        const int n = static_cast<int>(rest.size());
        // The partner comes from the whole rest and may lie before index or be index itself; with
        // n of 4, index 2 can swap with 0, 1, 2 or 3.
        for (int index = 0; index < n; ++index) std::swap(rest[index], rest[engine::Random::Range(0, n)]);
        rest.insert(rest.begin(), foes[0]);
        EXPECT_EQ(p->curTargetList, rest) << "seed " << seed;
    }
}

// The heal starts at 19.5 and its reach ends at 20 + 3 + 0.25 = 23.25, so it crosses both allies,
// the healer and the enemy. The count of 5 is never used up, so what is left out is left out by
// the rules for choosing targets.
TEST_F(ProjectileTest, ASupportersProjectileHealsItsSideButNeverTheThrower) {
    // Spawned behind the thrower, the heal passes over it, one ally behind it and one ahead.
    BaseUnit* healer = Thrower(5, 1, false, {-0.5f, 0}, UnitType::Supporter, 6);
    auto allies = Foes({{19.8f, 20}, {21.2f, 20}}, true);
    BaseUnit* enemy = Spawn(2, 21.5f, 20, false);
    Start(healer);
    for (BaseUnit* u : {healer, allies[0], allies[1], enemy}) u->hp = 100;
    healer->OnThrowDamage();
    FlyOut(healer->projectileObj);
    EXPECT_EQ(healer->hp, 100);
    EXPECT_GT(allies[0]->hp, 100);
    EXPECT_GT(allies[1]->hp, 100);
    EXPECT_EQ(enemy->hp, 100);
    EXPECT_EQ(HitIds(healer), (std::vector<int>{allies[0]->traceId, allies[1]->traceId}));
}

TEST_F(ProjectileTest, AProjectileInFlightKeepsHittingAfterItsThrowerDied) {
    BaseUnit* thrower = Thrower(1);
    // Leaves a living unit on the thrower's side after the thrower dies.
    BaseUnit* keeper = Spawn(2, 16, 22, true);
    auto foes = Foes({{21.1f, 20}});
    Start(thrower);
    (void)keeper;
    thrower->OnThrowDamage();
    BaseProjectile* p = thrower->projectileObj;
    // Kept for the last check, which must not go through p once the projectile may have been
    // destroyed.
    engine::GameObject* projectileObj = p->gameObject();
    thrower->hp = 0;
    Frames(8);
    EXPECT_TRUE(thrower->isDie);
    // The damage still comes from the dead thrower, so the hit must land before that unit is gone.
    EXPECT_EQ(foes[0]->hp, foes[0]->maxHp - thrower->damage);
    Frames(10);
    EXPECT_FALSE(engine::IsAlive(projectileObj));
}

// Copying a template must redirect its inner pointers to the copy's own objects; if two units
// shared a projectile, a throw by one would move the other's.
TEST_F(ProjectileTest, TemplateCopiesOwnTheirProjectileAndExplosion) {
    BaseUnit* a = Thrower(1, 2, true, {0.2f, 0.1f});
    BaseUnit* b = Spawn(1, 20, 21, true);
    BaseUnit* tpl = db->FindUnitObjOfIdx(1);
    ASSERT_NE(a->projectileObj, nullptr);
    EXPECT_NE(a->projectileObj, b->projectileObj);
    EXPECT_NE(a->projectileObj, tpl->projectileObj);
    // At rest the explosion hangs under the projectile and the projectile under its unit, both
    // inactive; a throw and a burst detach them.
    EXPECT_EQ(a->projectileObj->gameObject()->parent(), a->gameObject());
    EXPECT_EQ(a->projectileObj->explosionObj->gameObject()->parent(), a->projectileObj->gameObject());
    EXPECT_FALSE(a->projectileObj->gameObject()->activeSelf());
    EXPECT_FALSE(a->projectileObj->explosionObj->gameObject()->activeSelf());
    EXPECT_EQ(a->projectileObj->gameObject()->localPosition(), (engine::Vector3{0.2f, 0.1f, 0}));
    EXPECT_EQ(a->anim, a->gameObject()->GetComponent<engine::Animator>());
    EXPECT_EQ(a->spriteRenderer, a->gameObject()->GetComponent<engine::SpriteRenderer>());
}
