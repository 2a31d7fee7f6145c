/*
 * Flies a projectile in a straight line and applies its hits on the way. InitData must come first
 * for each throw, as it loads the thrower's values and clears the last flight. FixedUpdate then
 * searches around the current position, lets ThrowDamage deal with what it found, and moves on.
 * Without an explosion the flight continues through its targets; with one, the first contact
 * becomes an area hit and ends it. damagedTargets lasts for the whole throw: it keeps a unit from
 * being hit twice, and its size is measured against targetingCount.
 */
#include "battle/base_projectile.h"

#include <algorithm>
#include <fmt/format.h>

#include "battle/base_explosion.h"
#include "battle/base_unit.h"
#include "battle/battle_trace.h"
#include "battle/battle_view.h"
#include "battle/target_search_index.h"
#include "engine/game_object.h"
#include "engine/random.h"
#include "engine/sprite_renderer.h"

void BaseProjectile::Awake() {
    spriteRenderer = gameObject()->GetComponent<engine::SpriteRenderer>();
    // Must be read before the object is detached: it is the launch offset from the thrower, which
    // InitData later feeds through the thrower's transform.
    createPosLocal = gameObject()->localPosition();
    gameObject()->SetParent(nullptr, true);
    battleView = BattleView::Inst();
}

void BaseProjectile::RemapReferences(const engine::CloneMap& map) {
    map.Fix(explosionObj);
    map.Fix(spriteRenderer);
}

// Needs a thrower, which is dereferenced at once. Damage and count are copied, so a weapon break
// that hits the thrower later does not weaken a projectile already in the air.
void BaseProjectile::InitData(BaseUnit* baseUnit, float throwDamage) {
    owner = baseUnit;
    damage = throwDamage;
    targetAllList = owner->targetAllList;
    targetAllListTrans = owner->targetAllListTrans;

    ownerPos = owner->gameObject()->position();

    // Through the thrower's transform, so a mirrored enemy throws from its left.
    curPosition = owner->gameObject()->TransformPoint(createPosLocal);
    gameObject()->SetPosition(curPosition);

    isAlly = owner->isAlly;
    moveDir = owner->moveDir;

    if (spriteRenderer) spriteRenderer->color = isAlly ? engine::Color::White() : engine::Color::Gray();

    // The flight ends at half the range plus a quarter unit, along the facing. With range 4, an
    // ally at x = 0 gets 4 * 0.5 + 0.25 = 2.25 and an enemy -2.25.
    const float e = isAlly ? 0.25f : -0.25f;
    float reach = moveDir.x * static_cast<float>(owner->unitData.range);
    reach = reach * 0.5f;
    float endX = ownerPos.x + reach;
    endX = endX + e;
    endPos = {endX, curPosition.y, 0};

    targetingCount = owner->unitData.count;

    // The object is reused, so hits left from the last throw would shield those units and use up
    // the count.
    curTargetList.clear();
    damagedTargets.clear();

    if (BattleTrace::enabled())
        BattleTrace::Emit("projectileThrow", fmt::format(R"({{"unit":{},"x":{},"y":{},"endX":{},"damage":{}}})",
                                                         owner->TraceRef(), curPosition.x, curPosition.y, endPos.x,
                                                         damage));
}

void BaseProjectile::FixedUpdate() {
    // Outside Play the projectile hangs where it is, keeping its targets and count.
    if (!battleView || battleView->curBattleStateType != BattleStateType::Play) return;

    // The search comes before the move, so units at the launch point can be hit. If the throw ends
    // here, the move below still runs once, and EndFlight ignores a second end.
    if (FindTargets()) ThrowDamage();

    curPosition = engine::MoveTowards2D(curPosition, endPos, moveSpeed);
    gameObject()->SetPosition(curPosition);

    if (engine::Distance2D(curPosition, endPos) <= 0.01f) {
        gameObject()->SetPosition(endPos);
        curPosition = endPos;
        EndFlight("end");
    }
}

bool BaseProjectile::CollectTargets(float halfHeight, float depth) {
    const float x0 = curPosition.x;
    const float y0 = ownerPos.y;  // the thrower's height at the throw
    curTargetList.clear();
    // No unit moves during the projectiles' pass: the controller may answer from its index.
    bool answered = battleView && targetAllList &&
                    battleView->FindInBox(targetAllList, x0, y0, halfHeight, depth, isAlly, curTargetList);
    if (!answered && targetAllList && targetAllListTrans)
        TargetSearchIndex::Scan(*targetAllList, *targetAllListTrans, x0, y0, halfHeight, depth, isAlly, curTargetList);
    // A supporter searches its own side, so the thrower can turn up in its own list.
    if (owner && owner->unitData.unitType == UnitType::Supporter) {
        auto it = std::find(curTargetList.begin(), curTargetList.end(), owner);
        if (it != curTargetList.end()) curTargetList.erase(it);
    }
    for (BaseUnit* hit : damagedTargets) {
        auto it = std::find(curTargetList.begin(), curTargetList.end(), hit);
        if (it != curTargetList.end()) curTargetList.erase(it);
    }
    return !curTargetList.empty();
}

bool BaseProjectile::FindTargets() { return CollectTargets(0.2f, 0.2f); }

bool BaseProjectile::FindExplosionTargets() {
    // An area of 4 gives 4 * 0.5 * 0.5 = 1, used as both half height and depth of the box.
    float r = static_cast<float>(owner ? owner->unitData.area : 0) * 0.5f;
    r = r * 0.5f;
    return CollectTargets(r, r);
}

// Distance is measured from the projectile, not from the thrower.
int BaseProjectile::SortNearestTarget(const BaseUnit* a, const BaseUnit* b) const {
    float da = engine::Distance2D(curPosition, a->gameObject()->position());
    float db = engine::Distance2D(curPosition, b->gameObject()->position());
    if (da < db) return -1;
    if (da > db) return 1;
    return 0;
}

// The stable sort leaves units at equal distance in list order, so ties do not depend on the
// sort's inner workings.
void BaseProjectile::SortNearestFirst() {
    std::stable_sort(curTargetList.begin(), curTargetList.end(),
                     [this](const BaseUnit* a, const BaseUnit* b) { return SortNearestTarget(a, b) < 0; });
}

// The nearest unit keeps first place and is hit if the count allows one. The others are mixed, so
// chance decides who is left out when the area holds more units than the count.
void BaseProjectile::ShuffleTargets() {
    if (curTargetList.empty()) return;
    BaseUnit* nearest = curTargetList.front();
    curTargetList.erase(curTargetList.begin());
    const int n = static_cast<int>(curTargetList.size());
    // Every position may swap with any position of the list, the ones before it included.
    for (int index = 0; index < n; ++index) {
        int j = engine::Random::Range(0, n);
        std::swap(curTargetList[static_cast<size_t>(index)], curTargetList[static_cast<size_t>(j)]);
    }
    curTargetList.insert(curTargetList.begin(), nearest);
}

// The limit covers the whole throw: with a count of 3 and two units hit earlier, only one more is
// taken from the list.
void BaseProjectile::HitTargets() {
    const bool heals = owner->unitData.unitType == UnitType::Supporter;
    for (size_t i = 0; i < curTargetList.size() && static_cast<int64_t>(damagedTargets.size()) < targetingCount;
         ++i) {
        BaseUnit* target = curTargetList[i];
        if (BattleTrace::enabled())
            BattleTrace::Emit("projectileHit",
                              fmt::format(R"({{"unit":{},"target":{},"x":{}}})", owner->TraceRef(), target->TraceRef(),
                                          curPosition.x));
        if (heals) target->OnTakeHealing(owner, damage);
        else target->OnTakeDamage(owner, damage);
        damagedTargets.push_back(target);
    }
}

void BaseProjectile::ThrowDamage() {
    if (!explosionObj) {
        SortNearestFirst();
        HitTargets();
    } else {
        // Replaces the contact list with the area's. The result can be ignored, since an empty
        // list makes the next three calls do nothing.
        FindExplosionTargets();
        SortNearestFirst();
        ShuffleTargets();
        HitTargets();
        // With no unit in the area (an area of 0) the burst is drawn at the projectile's tip.
        float x = curTargetList.empty() ? curPosition.x : curTargetList.front()->gameObject()->position().x;
        // The front of the list is still the nearest unit, because ShuffleTargets leaves it in
        // place.
        explosionObj->gameObject()->SetActive(true);
        explosionObj->gameObject()->SetPosition({x, ownerPos.y, 0});
        explosionObj->InitData(isAlly);
        EndFlight("explode");
    }
    if (static_cast<int64_t>(damagedTargets.size()) >= targetingCount) EndFlight("count");
}

// The active flag makes this run once per throw, so the first reason given is the one traced.
void BaseProjectile::EndFlight(const char* reason) {
    if (!gameObject()->activeSelf()) return;
    gameObject()->SetActive(false);
    if (BattleTrace::enabled())
        BattleTrace::Emit("projectileEnd", fmt::format(R"({{"unit":{},"x":{},"reason":"{}"}})",
                                                       owner ? owner->TraceRef() : std::string("null"),
                                                       curPosition.x, reason));
}
