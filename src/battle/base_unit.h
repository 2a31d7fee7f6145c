#pragma once
// A soldier on the battlefield, ally or enemy. Inert until InitUnit; from then on the battle
// controller drives it: StateCheck once per fixed step, StateUpdate once per rendered frame.
#include <string>
#include <vector>

#include "data/base_unit_data.h"
#include "data/enums.h"
#include "engine/component.h"
#include "engine/math.h"

class BaseProjectile;
class BattleView;
namespace engine {
class Animator;
class GameObject;
class SpriteRenderer;
}  // namespace engine

class BaseUnit : public engine::Component {
public:
    FL_COMPONENT(BaseUnit)

    static constexpr float targetingRangeRatio = 0.5f;
    static constexpr float targetingRangeOffset = 0.25f;
    static constexpr float attackAllowTime = 4.84f;
    static constexpr float attackSpeedRatio = 0.3f;
    static constexpr float attackSpeedOffset = 0.7f;
    static constexpr float moveSpeedRatio = 0.15f;
    static constexpr float moveSpeedOffset = 0.4f;
    static constexpr float powerBase = 15;
    static constexpr float powerCostBonus = 1.2f;
    static constexpr float vitalityBase = 50;
    static constexpr float vitalityCostBonus = 4;
    static constexpr float supportBonusRatio = 0.1f;
    static constexpr float dodgeRatio = 15;
    static constexpr float defenceRatio = 0.15f;
    static constexpr float stunDurationRatio = 0.3f;
    static constexpr float pushBackDistanceRatio = 0.25f;
    static constexpr float slowRatio = 0.1f;
    static constexpr float slowDurationRatio = 0.5f;
    static constexpr float wbRatio = 0.1f;
    static constexpr float wbDurationRatio = 0.5f;
    static constexpr float vampireRatio = 0.2f;
    static constexpr float hpRegenRatio = 0.025f;
    static constexpr float hpRegenTime = 2;
    static constexpr float gradeBonusRatio = 0.08f;

    static constexpr const char* idleAniName = "Idle";
    static constexpr const char* moveAniName = "Move";
    static constexpr const char* attackAniName = "Attack";
    static constexpr const char* dieAniName = "Die";

    int idx = 0;
    bool isAlly = true;
    int attackThrowDamageFrame = 8;
    int attackEndFrame = 12;
    int dieEndFrame = 6;
    BaseProjectile* projectileObj = nullptr;
    bool isDie = false;
    UnitStateType curUnitState = UnitStateType::Idle;
    UnitStateType prevUnitState = UnitStateType::Idle;
    int maxHp = 100;
    int hp = 100;
    int damage = 10;
    float moveSpeed = 0;
    float attackSpeed = 0;
    int hpRegen = 0;
    BaseUnitData unitData;
    float curAttackCoolTime = 0;
    float curHpRegenCoolTime = 0;
    bool isStuned = false;
    bool isPushedBack = false;
    bool isSlowed = false;
    bool isWeaponBreak = false;
    std::vector<BaseUnit*> curTargetList;
    // The battle controller's lists, shared (not owned); none until InitUnit.
    std::vector<BaseUnit*>* targetAllList = nullptr;
    std::vector<engine::GameObject*>* targetAllListTrans = nullptr;
    engine::Vector3 moveDir{0, 0, 0};
    engine::Animator* anim = nullptr;
    engine::SpriteRenderer* spriteRenderer = nullptr;
    bool isDirtyDamage = true;
    engine::Vector3 curPosition{0, 0, 0};
    float limitXMin = 14.5f;
    float limitXMax = 33;
    int curAttackEndFrameCount = 0;
    float wbPower = 1;
    float wbTime = 0;
    float curWBElapsedTime = 0;
    float slowPower = 1;
    float slowTime = 0;
    float curSlowElapsedTime = 0;
    engine::Vector3 pushBackPos{0, 0, 0};
    float stunTime = 0;
    float curStunElapsedTime = 0;

    // Stable per-battle number for the event trace, given at creation in creation order.
    int traceId = 0;

    void Awake() override;
    void RemapReferences(const engine::CloneMap& map) override;

    // Stats.
    void InitUnit(bool isAlly);
    // InitUnit's stats alone: the row copied (none: an all-zero row), an ally's stat-tree bonuses
    // added, and every figure derived from them. Touches no list, so a unit made on its own
    // shows what the battle would compute (the unit info popup).
    void DeriveBattleStats(const BaseUnitData* row, bool isAlly);
    // Frames from the start of an attack until the cool-down lets the next one start (unslowed);
    // -1 when it never refills.
    int AttackIntervalFrames() const;
    int CalculateDamage();
    bool AllowAttack() const;
    bool IsAttacking() const;
    bool CheckWhetherTheStateNeedsToBeInitialized();

    // Behaviour.
    void StateCheck();
    void StateUpdate();
    void IdleState();
    void MoveState();
    void AttackState();
    void StunState();
    void DieState();
    bool FindTargets();
    // Whether FindTargets would return true, without building the list: the state decision only
    // needs to know (the blow searches again for itself).
    bool HasTargets() const;
    // The target box of FindTargets: how far ahead it reaches and its half height.
    float TargetReach() const;
    float TargetHalfHeight() const;
    int SortNearestTarget(const BaseUnit* a, const BaseUnit* b) const;

    // Blows and effects.
    void OnThrowDamage();
    void OnTakeDamage(BaseUnit* thrower, float throwerDamage);
    void OnTakeHealing(BaseUnit* thrower, float throwerDamage);
    void OnTakeVampireHP(BaseUnit* damagedUnit, float vampireDamage);
    void HealingHp(float hiealingPoint);
    void PushBackEffect();
    void SlowEffect();
    void WeaponBreakEffect();

    // "{"id":..,"idx":..,"ally":..}" for trace lines.
    std::string TraceRef() const;

private:
    // b raised by the cost and then by the grade, as damage and hit points both are.
    float CostAndGradeScaled(float b) const;
    // Damage formula with the current wbPower.
    int ComputeDamage() const;
    void PlayAnimation(const char* stateName);
    void TraceEffectStart(const char* effect, float duration) const;
    void TraceEffectEnd(const char* effect) const;
};
