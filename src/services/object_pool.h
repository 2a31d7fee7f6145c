/*
 * Declares a store of reusable scene objects grouped by name, and a component that switches its
 * own object off after a delay. A pool needs a first member from CreatePool before it can supply
 * anything; after that, deactivating a member makes it available again.
 */
#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/routine.h"
#include "engine/simple_static_mono.h"

// Named pools of reusable scene objects; a pool grows by copying its first member.
class ObjectPool : public engine::SimpleStaticMono<ObjectPool> {
public:
    FL_COMPONENT(ObjectPool)
    std::map<std::string, std::vector<engine::GameObject*>> list;

    // Deactivates obj, so it is free for the next request.
    engine::GameObject* CreatePool(const std::string& poolName, engine::GameObject* obj);
    void InvokeAutoInactive(engine::GameObject* obj, float time);
    bool ContainsKey(const std::string& poolName) const;
    // Returns null when the pool is unknown or has no live inactive member.
    engine::GameObject* GetInactiveObj(const std::string& poolName, engine::GameObject* parent = nullptr);
    engine::GameObject* GetObjIfEmptyToCreate(const std::string& poolName, engine::GameObject* parent = nullptr);
    void RemovePoolObject(const std::string& poolName, engine::GameObject* targetObj);
    void RemovePool(const std::string& poolName);
    int GetCount(const std::string& poolName) const;

private:
    // id is taken when the timer starts and compared again when it ends.
    engine::Routine AutoInactiveRoutine(engine::GameObject* obj, uint64_t id, float time);
};

// Deactivates its object inactiveTime seconds after each activation.
class AutoInactive : public engine::Component {
public:
    FL_COMPONENT(AutoInactive)
    float inactiveTime = 0.3f;
    void OnEnable() override;

private:
    engine::Routine Run();
};
