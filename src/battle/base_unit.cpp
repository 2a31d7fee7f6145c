/*
 * Holds a unit's behaviour in battle: its derived stats, its states, and the blows and effects it
 * gives and takes. InitUnit comes first, setting stats, search lists and facing. In a step,
 * StateCheck picks the state and advances running effects, then StateUpdate acts on that state and
 * moves the timers. An attack leads to OnThrowDamage, which launches the projectile or calls
 * OnTakeDamage or OnTakeHealing on the targets. Those write hp and effect fields, which the
 * target's own StateCheck turns into death, stun or knockback.
 */
#include "battle/base_unit.h"

#include <algorithm>
#include <fmt/format.h>

#include "battle/base_explosion.h"
#include "battle/base_projectile.h"
#include "battle/battle_trace.h"
#include "battle/battle_view.h"
#include "battle/camera_mover.h"
#include "battle/target_search_index.h"
#include "data/game_data_base.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/physics2d.h"
#include "engine/random.h"
#include "engine/saturating.h"
#include "engine/sprite_renderer.h"
#include "engine/time.h"
#include "services/sound_system.h"
#include "stattree/stat_tree_bonus.h"

namespace {

constexpr float kAttackSoundVolume = 0.6f;
constexpr float kBlowSoundVolume = 0.6f;

// Erases the first match, keeps the order of the rest and does nothing if there is none. DieState
// uses both overloads, so that the unit list and the object list lose the same unit.
void RemoveFirst(std::vector<BaseUnit*>& list, const BaseUnit* unit) {
    auto it = std::find(list.begin(), list.end(), unit);
    if (it != list.end()) list.erase(it);
}

void RemoveFirst(std::vector<engine::GameObject*>& list, const engine::GameObject* obj) {
    auto it = std::find(list.begin(), list.end(), obj);
    if (it != list.end()) list.erase(it);
}

// One step of an effect timer, which compares before it adds: true once the effect has run out
// (the step then adds nothing).
bool TimerRunsOut(float duration, float& elapsed) {
    // With a duration of 0.05 and steps of 0.02, elapsed goes 0.02, 0.04, 0.06 and the fourth call
    // returns true. A duration of 0 has run out at the first call.
    if (duration > elapsed) {
        elapsed += engine::Time::fixedDeltaTime();
        return false;
    }
    return true;
}

}  // namespace

void BaseUnit::Awake() {
    anim = gameObject()->GetComponent<engine::Animator>();
    spriteRenderer = gameObject()->GetComponent<engine::SpriteRenderer>();
}

void BaseUnit::RemapReferences(const engine::CloneMap& map) {
    map.Fix(projectileObj);
    map.Fix(anim);
    map.Fix(spriteRenderer);
}

// ---- stats ----

float BaseUnit::CostAndGradeScaled(float b) const {
    // Cost adds a tenth of the base per point, and the grade bonus is taken from that sum, not
    // from the base. With b = 100, cost 3, grade 2 and a ratio of 0.1: c = 130, grade adds 26,
    // result 156.
    float bonus = b * 0.1f;
    bonus = bonus * static_cast<float>(unitData.cost);
    float c = b + bonus;
    float grade = c * static_cast<float>(static_cast<int32_t>(unitData.grade));
    grade = grade * gradeBonusRatio;
    return c + grade;
}

// Depends on wbPower, so whoever changes that must set isDirtyDamage, or CalculateDamage goes on
// returning the old number.
int BaseUnit::ComputeDamage() const {
    float b = static_cast<float>(unitData.power) * powerCostBonus;
    b = b + powerBase;
    float g = CostAndGradeScaled(b);
    float scaled = wbPower * g;
    return engine::SaturatingTrunc(scaled);
}

// The order counts: copy the row, apply bonuses, then derive. Stats computed before the bonuses
// would miss them.
void BaseUnit::DeriveBattleStats(const BaseUnitData* row, bool isAllyUnit) {
    isDirtyDamage = true;
    isAlly = isAllyUnit;
    if (row) {
        // The bonuses below change unitData, so the unit works on its own copy and the roster row
        // stays as loaded.
        unitData = row->DeepCopy();
    } else {
        // Units are only made from roster rows; a missing one fights with an all-zero row.
        engine::Log::Info("InitUnit: no roster row with idx {}", idx);
        unitData = BaseUnitData{};
        unitData.idx = idx;
    }

    if (isAlly) {
        auto bonus = StatTreeBonus::Inst().GetStatTreeContainer();
        bonus->ApplyTo(unitData);
    }

    damage = ComputeDamage();

    float b = static_cast<float>(unitData.vitality) * vitalityCostBonus;
    b = b + vitalityBase;
    float g = CostAndGradeScaled(b);
    // Body size raises hit points only, not damage: 200 becomes 280 for Middle and 360 for Big.
    if (unitData.scaleType == UnitScaleType::Middle) g = g * 1.4f;
    else if (unitData.scaleType == UnitScaleType::Big) g = g * 1.8f;
    maxHp = engine::SaturatingTrunc(g);
    hp = maxHp;

    // isDirtyDamage is still set from the top of the method, so this recomputes the damage and
    // clears the flag.
    CalculateDamage();

    attackSpeed = static_cast<float>(unitData.attackSpeed) * attackSpeedRatio;
    attackSpeed = attackSpeed + attackSpeedOffset;
    moveSpeed = static_cast<float>(unitData.moveSpeed) * moveSpeedRatio;
    moveSpeed = moveSpeed + moveSpeedOffset;

    // Starts full, so the unit can strike at the first target in reach instead of waiting out a
    // cooldown.
    curAttackCoolTime = attackAllowTime;
    curHpRegenCoolTime = 0;

    // Multiplied at 64 bits because the product can pass the int range: 300 * 10,000,000 is
    // 3,000,000,000.
    int64_t regenProduct = int64_t{unitData.hpRegen} * maxHp;
    hpRegen = engine::SaturatingTrunc(static_cast<float>(regenProduct) * hpRegenRatio);
}

// Counts the steps a full cooldown takes, but returns no less than attackEndFrame. A refill of
// 0.25 toward 1 takes 4 steps; with attackEndFrame at 10 the answer is 10. Slowing is left out.
// Returns -1 if the cooldown cannot fill.
int BaseUnit::AttackIntervalFrames() const {
    // The refill of StateUpdate, frame by frame from the attack's entry, as the battle adds it.
    const float step = engine::Time::fixedDeltaTime();
    float cool = 0;
    int frames = 0;
    while (cool < attackAllowTime) {
        // The cap also ends the loop when the refill is so small that adding it no longer changes
        // the float sum.
        if (++frames > 1000000) return -1;
        float refill = step * attackSpeed;
        cool += refill;
        if (refill <= 0) return -1;
    }
    return frames < attackEndFrame ? attackEndFrame : frames;
}

// idx must be set before the call, since it selects the roster row. Without a database the row is
// null and the unit gets the all-zero data.
void BaseUnit::InitUnit(bool isAllyUnit) {
    GameDataBase* db = GameDataBase::Inst();
    DeriveBattleStats(db ? db->FindUnitDataOfIdx(idx) : nullptr, isAllyUnit);

    curUnitState = UnitStateType::Idle;
    // A count equal to attackEndFrame means no attack is running, so AllowAttack can be true from
    // the start.
    curAttackEndFrameCount = attackEndFrame;
    curTargetList.clear();

    BattleView* battleView = BattleView::Inst();
    // Adds only the game object, not the unit, to the side's lists. A second InitUnit would enter
    // the object twice, while DieState removes it once.
    if (battleView) {
        (isAlly ? battleView->allyListTrans : battleView->enemyListTrans).push_back(gameObject());
        // Supporters search their own side, others the opposite one. For an enemy supporter
        // ownSide is true and isAlly false, so it gets the enemy list; for an enemy fighter both
        // are false, which gives the ally list. The pointers refer to the controller's own
        // vectors, so later additions and deaths show through them.
        bool ownSide = unitData.unitType == UnitType::Supporter;
        bool searchAllies = ownSide == isAlly;
        targetAllList = searchAllies ? &battleView->allyList : &battleView->enemyList;
        targetAllListTrans = searchAllies ? &battleView->allyListTrans : &battleView->enemyListTrans;
    }

    if (isAlly) {
        moveDir = {1, 0, 0};
        if (spriteRenderer) spriteRenderer->color = engine::Color::White();
        gameObject()->SetLocalScale({1, 1, 1});
    } else {
        // The sign of moveDir also steers knockback and projectile reach. The mirrored scale turns
        // the projectile's launch offset to the left as well.
        moveDir = {-1, 0, 0};
        if (spriteRenderer) spriteRenderer->color = engine::Color::Gray();
        gameObject()->SetLocalScale({-1, 1, 1});
    }

    curPosition = gameObject()->position();

    if (battleView && battleView->cameraMover) limitXMax = battleView->cameraMover->maxX;
}

// Recomputes only after a change to wbPower or a fresh derivation; otherwise it returns the stored
// value.
int BaseUnit::CalculateDamage() {
    if (isDirtyDamage) {
        damage = ComputeDamage();
        isDirtyDamage = false;
    }
    return damage;
}

// Both conditions are needed: the cooldown must have refilled and the frames of the last attack
// must have passed.
bool BaseUnit::AllowAttack() const {
    return curAttackCoolTime >= attackAllowTime && curAttackEndFrameCount >= attackEndFrame;
}

bool BaseUnit::IsAttacking() const { return curAttackEndFrameCount < attackEndFrame; }

// True only on the first step in a new state, which is when animations and sounds start. It
// records the state as it answers, so a second call in the same step returns false.
bool BaseUnit::CheckWhetherTheStateNeedsToBeInitialized() {
    if (curUnitState == prevUnitState) return false;
    prevUnitState = curUnitState;
    if (BattleTrace::enabled())
        BattleTrace::Emit("state", fmt::format(R"({{"unit":{},"state":"{}"}})", TraceRef(), ToString(curUnitState)));
    return true;
}

// ---- behaviour ----

void BaseUnit::StateCheck() {
    // The branches are in order of priority: death beats stun, and stun beats everything else. A
    // knockback holds the unit in Idle but does not break off an attack, and an attack under way
    // runs to its last frame even if its targets are gone.
    if (hp <= 0) {
        curUnitState = UnitStateType::Die;
    } else if (isStuned) {
        curUnitState = UnitStateType::Stun;
    } else if (isPushedBack && curUnitState != UnitStateType::Attack) {
        curUnitState = UnitStateType::Idle;
    } else if (curUnitState == UnitStateType::Attack && IsAttacking()) {
        curUnitState = UnitStateType::Attack;
    } else if (HasTargets()) {
        // With a target in reach but the cooldown still filling, the unit stands and waits; it
        // walks only when nobody is in reach.
        curUnitState = AllowAttack() ? UnitStateType::Attack : UnitStateType::Idle;
    } else {
        curUnitState = UnitStateType::Move;
    }

    // These run after the state has been chosen, so a knockback that ends here frees the unit in
    // the next step. Stun is absent because StunState counts its own time.
    if (isPushedBack) PushBackEffect();
    if (isSlowed) SlowEffect();
    if (isWeaponBreak) WeaponBreakEffect();
}

void BaseUnit::StateUpdate() {
    switch (curUnitState) {
        case UnitStateType::Idle: IdleState(); break;
        case UnitStateType::Move: MoveState(); break;
        case UnitStateType::Attack: AttackState(); break;
        case UnitStateType::Stun: StunState(); break;
        case UnitStateType::Die: DieState(); break;
    }

    const float step = engine::Time::fixedDeltaTime();
    // A stun freezes the cooldown, and a slow stretches it: with slowPower at 0.5 it takes twice
    // as many steps.
    if (curUnitState != UnitStateType::Stun) {
        float refill = step * attackSpeed;
        refill = refill * slowPower;
        curAttackCoolTime += refill;
    }
    // Dead units are left out, so regeneration cannot lift hp above 0 while the body waits to be
    // removed.
    if (curUnitState != UnitStateType::Stun && curUnitState != UnitStateType::Die) {
        curHpRegenCoolTime += step * slowPower;
        if (curHpRegenCoolTime >= hpRegenTime) {
            curHpRegenCoolTime = 0;
            hp = std::min(maxHp, engine::SaturatingAdd(hp, hpRegen));
        }
    }
    // Advances in all states, stun included, and after the state's method. An attack therefore
    // sees 0 on its entry step and 1 on the next.
    curAttackEndFrameCount += 1;

    // Zero hp lets the next StateCheck bring on the normal death. An enemy at the left limit also
    // ends the battle at once, with the same value DieState passes when no allies remain. The
    // right limit only removes the unit.
    if (curPosition.x <= limitXMin) {
        hp = 0;
        if (!isAlly) {
            if (BattleView* battleView = BattleView::Inst()) battleView->OnGameEnd(false);
        }
    } else if (curPosition.x >= limitXMax) {
        hp = 0;
    }
}

void BaseUnit::IdleState() {
    if (CheckWhetherTheStateNeedsToBeInitialized()) PlayAnimation(idleAniName);
}

// curPosition must be read back after the move, because searches, knockback and the limits use it
// rather than the transform.
void BaseUnit::MoveState() {
    if (CheckWhetherTheStateNeedsToBeInitialized()) PlayAnimation(moveAniName);
    engine::Vector3 delta = moveDir * engine::Time::fixedDeltaTime();
    delta = delta * slowPower;
    delta = delta * moveSpeed;
    gameObject()->Translate(delta);
    curPosition = gameObject()->position();
}

void BaseUnit::AttackState() {
    if (CheckWhetherTheStateNeedsToBeInitialized()) {
        // Both counters restart together: the frame count times the blow, and the cooldown begins
        // to refill in this same step.
        curAttackEndFrameCount = 0;
        curAttackCoolTime = 0;
        PlayAnimation(attackAniName);
        if (SoundSystem* sound = SoundSystem::Inst()) {
            bool magic = unitData.damageType == UnitDamageType::Magic;
            bool distance = unitData.attackType == UnitDistanceType::Distance;
            if (!magic && !distance) sound->PlayMeleeAttackSound(kAttackSoundVolume);
            else if (!magic && distance) sound->PlayProjectileAttackSound(kAttackSoundVolume);
            else if (magic && !distance) sound->PlayMagicAttackSound(kAttackSoundVolume);
            else sound->PlayMagicProjectileAttackSound(kAttackSoundVolume);
        }
    }
    // The count rises by one a step, so equality strikes once per attack: a value of 5 strikes on
    // the sixth step. A stun that covers that frame loses the blow, since the count goes on
    // without this method being called.
    if (curAttackEndFrameCount == attackThrowDamageFrame) OnThrowDamage();
}

void BaseUnit::StunState() {
    if (CheckWhetherTheStateNeedsToBeInitialized()) PlayAnimation(idleAniName);
    if (!TimerRunsOut(stunTime, curStunElapsedTime)) return;
    // The times must go back to zero, because OnTakeDamage compares a new stun with what is left
    // of the old one.
    stunTime = 0;
    curStunElapsedTime = 0;
    isStuned = false;
    TraceEffectEnd("stun");
}

void BaseUnit::DieState() {
    // Entry only: once it has run the unit is out of every list.
    if (prevUnitState == UnitStateType::Die) return;
    prevUnitState = UnitStateType::Die;
    PlayAnimation(dieAniName);
    isDie = true;
    if (BattleTrace::enabled()) {
        BattleTrace::Emit("state", fmt::format(R"({{"unit":{},"state":"Die"}})", TraceRef()));
        BattleTrace::Emit("death", fmt::format(R"({{"unit":{},"x":{},"y":{}}})", TraceRef(), curPosition.x,
                                               curPosition.y));
    }

    // The unit leaves its lists before the check for an empty side further down; otherwise the
    // last death would not end the battle.
    BattleView* battleView = BattleView::Inst();
    if (battleView) {
        if (isAlly) {
            RemoveFirst(battleView->allyList, this);
            RemoveFirst(battleView->allyListTrans, gameObject());
        } else {
            RemoveFirst(battleView->enemyList, this);
            RemoveFirst(battleView->enemyListTrans, gameObject());
        }
    }

    if (auto* collider = gameObject()->GetComponent<engine::BoxCollider2D>()) collider->SetEnabled(false);

    // The object stays for the length of the death animation: 30 frames at a step of 0.02 make 0.6
    // seconds.
    const float delay = static_cast<float>(dieEndFrame) * engine::Time::fixedUnscaledDeltaTime();
    // The projectile and its burst detach themselves in Awake, so destroying the unit would not
    // take them along. They share the unit's delay because a projectile in flight still reads its
    // owner.
    if (projectileObj) {
        if (projectileObj->explosionObj) engine::Destroy(projectileObj->explosionObj->gameObject(), delay);
        engine::Destroy(projectileObj->gameObject(), delay);
    }
    engine::Destroy(gameObject(), delay);

    if (battleView) {
        // Allies are tested first, so if both sides are empty the battle ends with false.
        if (battleView->allyList.empty()) battleView->OnGameEnd(false);
        else if (battleView->enemyList.empty()) battleView->OnGameEnd(true);
    }

    if (SoundSystem* sound = SoundSystem::Inst()) sound->PlayDieSound(kBlowSoundVolume);
}

float BaseUnit::TargetReach() const {
    float reach = static_cast<float>(unitData.range) * targetingRangeRatio;
    return reach + targetingRangeOffset;
}

// Ranged units use a fixed half height, as their area matters only for a burst. For others an area
// of 4 gives 4 * 0.5 * 0.5 = 1.
float BaseUnit::TargetHalfHeight() const {
    if (unitData.attackType == UnitDistanceType::Distance) return 0.25f;
    float halfHeight = static_cast<float>(unitData.area) * 0.5f;
    return halfHeight * 0.5f;
}

// Fills curTargetList for a blow about to land, whereas HasTargets only asks whether somebody is
// there.
bool BaseUnit::FindTargets() {
    const float x0 = curPosition.x;
    const float y0 = curPosition.y;
    const float reach = TargetReach();
    const float halfHeight = TargetHalfHeight();

    curTargetList.clear();
    // The controller may answer from its index of a side that cannot move during this pass; the
    // answer is the scan's, order included.
    BattleView* battleView = BattleView::Inst();
    bool answered = battleView && targetAllList &&
                    battleView->FindInBox(targetAllList, x0, y0, halfHeight, reach, isAlly, curTargetList);
    if (!answered && targetAllList && targetAllListTrans)
        TargetSearchIndex::Scan(*targetAllList, *targetAllListTrans, x0, y0, halfHeight, reach, isAlly, curTargetList);
    if (unitData.unitType == UnitType::Supporter) RemoveFirst(curTargetList, this);
    return !curTargetList.empty();
}

// Must search the same box as FindTargets, or a unit would start attacks that reach nobody. It
// leaves curTargetList alone.
bool BaseUnit::HasTargets() const {
    if (!targetAllList) return false;
    const float x0 = curPosition.x;
    const float y0 = curPosition.y;
    const float reach = TargetReach();
    const float halfHeight = TargetHalfHeight();
    // A supporter searches its own side and leaves itself out.
    const BaseUnit* except = unitData.unitType == UnitType::Supporter ? this : nullptr;
    bool found = false;
    BattleView* battleView = BattleView::Inst();
    // The return value says whether the controller could answer; the answer itself is in found. If
    // it could not, the lists are scanned.
    if (battleView && battleView->AnyInBox(targetAllList, x0, y0, halfHeight, reach, isAlly, except, found)) return found;
    return targetAllListTrans &&
           TargetSearchIndex::ScanAny(*targetAllList, *targetAllListTrans, x0, y0, halfHeight, reach, isAlly, except);
}

int BaseUnit::SortNearestTarget(const BaseUnit* a, const BaseUnit* b) const {
    float da = engine::Distance2D(curPosition, a->gameObject()->position());
    float db = engine::Distance2D(curPosition, b->gameObject()->position());
    if (da < db) return -1;
    if (da > db) return 1;
    return 0;
}

// ---- blows and effects ----

void BaseUnit::OnThrowDamage() {
    // There is one projectile per unit, so a throw made while the last one is still flying
    // restarts it from the unit.
    if (projectileObj) {
        projectileObj->gameObject()->SetActive(true);
        projectileObj->InitData(this, static_cast<float>(CalculateDamage()));
        return;
    }
    // Searched again at the moment of the blow, since targets may have moved or died since the
    // attack began. With nobody left, the blow is lost.
    if (!FindTargets()) return;
    std::stable_sort(curTargetList.begin(), curTargetList.end(),
                     [this](const BaseUnit* a, const BaseUnit* b) { return SortNearestTarget(a, b) < 0; });
    // Nearest first up to the count: with a count of 2 and five units in reach, the two closest
    // are hit.
    for (size_t i = 0; static_cast<int64_t>(i) < unitData.count && i < curTargetList.size(); ++i) {
        float d = static_cast<float>(CalculateDamage());
        if (unitData.unitType == UnitType::Supporter) curTargetList[i]->OnTakeHealing(this, d);
        else curTargetList[i]->OnTakeDamage(this, d);
    }
}

// Runs on the unit being hit. The order is dodge, defence, hp, effects, then the thrower's life
// steal; a dodge returns early, so it wards off the effects too.
void BaseUnit::OnTakeDamage(BaseUnit* thrower, float throwerDamage) {
    float d = throwerDamage;
    const BaseUnitData& t = thrower->unitData;

    int dodgeStat = t.attackType == UnitDistanceType::Melee ? unitData.meleeDodge : unitData.projectileDodge;
    // A dodge stat of 30 against accuracy 10 with a ratio of 1 gives a 20 percent chance. At or
    // below zero the blow cannot be dodged, yet a random number is still drawn.
    float chance = static_cast<float>(dodgeStat - t.accuracy) * dodgeRatio;
    float r = engine::Random::Range(0.0f, 100.0f);
    if (r < chance) {
        if (SoundSystem* sound = SoundSystem::Inst()) sound->PlayDodgedSound(kBlowSoundVolume);
        if (BattleTrace::enabled())
            BattleTrace::Emit("blow", fmt::format(R"({{"thrower":{},"target":{},"damage":0,"dodged":true}})",
                                                  thrower->TraceRef(), TraceRef()));
        return;
    }

    // Defence left after penetration. It is used again below against slow and weapon break, which
    // is why a negative value is set to 0: with hardness 5, penetrate 8 and slow 2, v is 2 rather
    // than 5.
    int m = t.damageType == UnitDamageType::Physics ? unitData.hardness - t.penetrate
                                                      : unitData.magicCoat - t.penetrate;
    if (m >= 1) {
        // Each point takes a fixed share off the blow: d = 100, m = 20 and a ratio of 0.01 leave
        // 80.
        float reduction = static_cast<float>(m) * d;
        reduction = reduction * (-defenceRatio);
        d = d + reduction;
    } else {
        m = 0;
    }

    const int dealt = engine::SaturatingTrunc(d);
    // Only lowers hp; the death itself follows when this unit's StateCheck sees 0.
    hp = std::max(0, engine::SaturatingSub(hp, dealt));
    if (BattleTrace::enabled())
        BattleTrace::Emit("blow", fmt::format(R"({{"thrower":{},"target":{},"damage":{},"dodged":false}})",
                                              thrower->TraceRef(), TraceRef(), dealt));

    // Weight resists the push. A new push during an old one starts from the old goal, so they add
    // up: with p = 3 and a ratio of 0.5, an ally at x = 2 is sent to 0.5, and a second push moves
    // the goal to -1.
    int p = t.pushBack - unitData.weight;
    if (p >= 1) {
        engine::Vector3 start = curPosition;
        if (isPushedBack) {
            start = pushBackPos;
        } else {
            isPushedBack = true;
        }
        engine::Vector3 away = moveDir * -1.0f;
        away = away * static_cast<float>(p);
        away = away * pushBackDistanceRatio;
        pushBackPos = start + away;
        if (BattleTrace::enabled())
            BattleTrace::Emit("effectStart", fmt::format(R"({{"unit":{},"effect":"pushBack","duration":null,"toX":{}}})",
                                                         TraceRef(), pushBackPos.x));
    }

    int s = t.stun - unitData.endure;
    if (s >= 1) {
        isStuned = true;
        float duration = static_cast<float>(s) * stunDurationRatio;
        // A new stun counts only if it outlasts the rest of the current one. With 1.5 seconds
        // left, a stun of 1 changes nothing, while one of 1.8 restarts the timer at 1.8.
        if (stunTime - curStunElapsedTime < duration) {
            curStunElapsedTime = 0;
            stunTime = duration;
            TraceEffectStart("stun", duration);
        }
    }

    int v = t.slow - m;
    if (v > 0) {
        isSlowed = true;
        float duration = static_cast<float>(v) * slowDurationRatio;
        // Strength and duration change together, so a stronger but shorter slow is ignored. With v
        // = 5 and a ratio of 0.1, slowPower becomes 0.5.
        if (slowTime - curSlowElapsedTime < duration) {
            curSlowElapsedTime = 0;
            slowPower = 1 + static_cast<float>(v) * (-slowRatio);
            slowTime = duration;
            TraceEffectStart("slow", duration);
        }
    }

    int w = t.weaponBreak - m;
    if (w > 0) {
        isWeaponBreak = true;
        float duration = static_cast<float>(w) * wbDurationRatio;
        if (wbTime - curWBElapsedTime < duration) {
            curWBElapsedTime = 0;
            // The stored damage was computed with the old wbPower, so it has to be marked stale
            // here.
            isDirtyDamage = true;
            wbPower = 1 + static_cast<float>(w) * (-wbRatio);
            wbTime = duration;
            TraceEffectStart("weaponBreak", duration);
        }
    }

    // Passes the blow after defence, not the hp actually lost: a blow of 50 on a unit with 10 hp
    // left still counts as 50.
    if (t.vampire >= 1) thrower->OnTakeVampireHP(this, d);

    if (SoundSystem* sound = SoundSystem::Inst()) sound->PlayDamagedSound(kBlowSoundVolume);
}

// The target's own defence works against the support value. With support 10, hardness 4, d = 50
// and a ratio of 0.1: 6 * 50 * 0.1 + 50 = 80. A negative difference makes the heal smaller than d.
void BaseUnit::OnTakeHealing(BaseUnit* thrower, float throwerDamage) {
    float d = throwerDamage;
    const BaseUnitData& t = thrower->unitData;
    int b = t.damageType == UnitDamageType::Physics ? t.support - unitData.hardness : t.support - unitData.magicCoat;
    float heal = static_cast<float>(b) * d;
    heal = heal * supportBonusRatio;
    heal = heal + d;
    const int healed = engine::SaturatingTrunc(heal);
    hp = std::min(maxHp, engine::SaturatingAdd(hp, healed));
    if (BattleTrace::enabled())
        BattleTrace::Emit("heal", fmt::format(R"({{"thrower":{},"target":{},"heal":{}}})", thrower->TraceRef(),
                                              TraceRef(), healed));
}

// Runs on the attacker, so unitData.vampire is its own stat. With vampire 20, a ratio of 0.01 and
// a blow of 50 it regains 10.
void BaseUnit::OnTakeVampireHP(BaseUnit* /*damagedUnit*/, float vampireDamage) {
    float share = static_cast<float>(unitData.vampire) * vampireRatio;
    share = share * vampireDamage;
    hp = std::min(maxHp, engine::SaturatingAdd(hp, engine::SaturatingTrunc(share)));
}

void BaseUnit::HealingHp(float hiealingPoint) {
    hp = std::min(maxHp, engine::SaturatingAdd(hp, engine::SaturatingTrunc(hiealingPoint)));
}

void BaseUnit::PushBackEffect() {
    // Covers a fixed share of the remaining way, so the unit slows as it nears the goal. At a step
    // of 0.02 the share is 0.2, and a distance of 1.5 shrinks to 1.2, then 0.96.
    float fraction = engine::Time::fixedDeltaTime() * 10;
    engine::Vector3 next = engine::Lerp2D(curPosition, pushBackPos, fraction);
    gameObject()->SetPosition(next);
    curPosition = next;
    // Shrinking by a share would not quite reach the goal, so the last hundredth is jumped. Until
    // isPushedBack clears here, the unit cannot walk or start an attack.
    if (engine::Distance2D(next, pushBackPos) <= 0.01f) {
        gameObject()->SetPosition(pushBackPos);
        curPosition = pushBackPos;
        pushBackPos = {0, 0, 0};
        isPushedBack = false;
        TraceEffectEnd("pushBack");
    }
}

void BaseUnit::SlowEffect() {
    if (!TimerRunsOut(slowTime, curSlowElapsedTime)) return;
    // Both times are cleared so that nothing is left for the next slow to outlast, however short
    // it is.
    curSlowElapsedTime = 0;
    slowPower = 1;
    slowTime = 0;
    isSlowed = false;
    TraceEffectEnd("slow");
}

void BaseUnit::WeaponBreakEffect() {
    if (!TimerRunsOut(wbTime, curWBElapsedTime)) return;
    curWBElapsedTime = 0;
    isWeaponBreak = false;
    wbPower = 1;
    wbTime = 0;
    // wbPower is back at 1, so the weakened damage in store must be computed afresh before the
    // next blow.
    isDirtyDamage = true;
    TraceEffectEnd("weaponBreak");
}

// ---- helpers ----

void BaseUnit::PlayAnimation(const char* stateName) {
    if (anim) anim->Play(stateName);
}

// The text is a JSON object of its own, so the trace formats insert it without quotes.
std::string BaseUnit::TraceRef() const {
    return fmt::format(R"({{"id":{},"idx":{},"isAlly":{}}})", traceId, idx, isAlly);
}

void BaseUnit::TraceEffectStart(const char* effect, float duration) const {
    if (!BattleTrace::enabled()) return;
    BattleTrace::Emit("effectStart",
                      fmt::format(R"({{"unit":{},"effect":"{}","duration":{}}})", TraceRef(), effect, duration));
}

void BaseUnit::TraceEffectEnd(const char* effect) const {
    if (!BattleTrace::enabled()) return;
    BattleTrace::Emit("effectEnd", fmt::format(R"({{"unit":{},"effect":"{}"}})", TraceRef(), effect));
}
