#pragma once
// A ranged unit's one projectile, reused for every throw: flies along the thrower's facing to the
// end of its reach, hitting up to `count` units one contact at a time (piercing) or bursting on
// its first contact into an area hit (with an explosion).
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"

class BaseExplosion;
class BaseUnit;
class BattleView;
namespace engine {
class GameObject;
class SpriteRenderer;
}  // namespace engine

class BaseProjectile : public engine::Component {
public:
    FL_COMPONENT(BaseProjectile)

    BaseExplosion* explosionObj = nullptr;
    float moveSpeed = 0.2f;  // per fixed step
    BaseUnit* owner = nullptr;
    float damage = 0;
    engine::Vector3 createPosLocal{};
    bool isAlly = false;
    engine::Vector3 ownerPos{};
    engine::Vector3 moveDir{};
    engine::Vector3 endPos{};
    int targetingCount = 0;
    std::vector<BaseUnit*> curTargetList;
    std::vector<BaseUnit*> damagedTargets;
    // The thrower's searched lists, shared (not owned).
    std::vector<BaseUnit*>* targetAllList = nullptr;
    std::vector<engine::GameObject*>* targetAllListTrans = nullptr;
    engine::SpriteRenderer* spriteRenderer = nullptr;
    BattleView* battleView = nullptr;
    engine::Vector3 curPosition{};

    // After the battle controller's passes, before the explosions.
    int ExecutionOrder() const override { return 10; }
    void Awake() override;
    void FixedUpdate() override;
    void RemapReferences(const engine::CloneMap& map) override;

    void InitData(BaseUnit* baseUnit, float throwDamage);
    bool FindTargets();
    bool FindExplosionTargets();
    void ShuffleTargets();
    int SortNearestTarget(const BaseUnit* a, const BaseUnit* b) const;
    void ThrowDamage();

private:
    bool CollectTargets(float halfHeight, float depth);
    void SortNearestFirst();
    void HitTargets();
    // Deactivates the object, tracing the end of the throw once.
    void EndFlight(const char* reason);
};
