/*
 * Lends out scene objects from named lists, using the active flag as the only record of use: an
 * inactive member is free, an active one is taken. CreatePool adds members, GetInactiveObj
 * activates the first free one, and GetObjIfEmptyToCreate falls back to copying the first member.
 * Nothing has to be handed back, since deactivating an object, directly or through one of the
 * timers here, frees it.
 */
#include "services/object_pool.h"

#include <algorithm>
#include <fmt/format.h>

namespace {
std::string MemberName(const std::string& pool, size_t position) { return fmt::format("{0} - {1}", pool, position); }
}  // namespace

engine::GameObject* ObjectPool::CreatePool(const std::string& poolName, engine::GameObject* obj) {
    // Indexing creates the pool on first use; a later call with the same name adds another member
    // to it.
    auto& pool = list[poolName];
    pool.push_back(obj);
    obj->SetActive(false);
    obj->name = MemberName(poolName, pool.size());
    return obj;
}

engine::Routine ObjectPool::AutoInactiveRoutine(engine::GameObject* obj, uint64_t id, float time) {
    co_await engine::WaitForSeconds(time);
    // The object may be destroyed during the wait. Liveness is checked before the id is read, and
    // the id rules out another object that has come to occupy the same address.
    if (engine::IsAlive(obj) && obj->id() == id) obj->SetActive(false);
}

void ObjectPool::InvokeAutoInactive(engine::GameObject* obj, float time) {
    StartCoroutine(AutoInactiveRoutine(obj, obj->id(), time));
}

bool ObjectPool::ContainsKey(const std::string& poolName) const { return list.count(poolName) > 0; }

engine::GameObject* ObjectPool::GetInactiveObj(const std::string& poolName, engine::GameObject* parent) {
    auto it = list.find(poolName);
    if (it == list.end()) return nullptr;
    for (engine::GameObject* o : it->second) {
        // Destroyed members are passed over but stay in the list, so GetCount still includes them.
        if (!engine::IsAlive(o) || o->activeSelf()) continue;
        // The parent is changed before activation, so the object becomes active in its new place;
        // a null parent leaves it where it was.
        if (parent) o->SetParent(parent, true);
        o->SetActive(true);
        return o;
    }
    return nullptr;
}

engine::GameObject* ObjectPool::GetObjIfEmptyToCreate(const std::string& poolName, engine::GameObject* parent) {
    if (engine::GameObject* o = GetInactiveObj(poolName, parent)) return o;
    auto it = list.find(poolName);
    if (it == list.end() || it->second.empty()) return nullptr;
    engine::GameObject* first = it->second.front();
    if (!engine::IsAlive(first)) return nullptr;
    engine::GameObject* copy = engine::Instantiate(first, first->position(), parent ? parent : first->parent());
    it->second.push_back(copy);
    copy->SetActive(true);
    copy->name = MemberName(poolName, it->second.size());
    return copy;
}

void ObjectPool::RemovePoolObject(const std::string& poolName, engine::GameObject* targetObj) {
    auto it = list.find(poolName);
    if (it == list.end()) return;
    auto& v = it->second;
    // Taken out of the list before being destroyed, so the pool keeps no pointer to it. An unknown
    // pool name returns earlier and destroys nothing.
    v.erase(std::remove(v.begin(), v.end(), targetObj), v.end());
    engine::Destroy(targetObj);
}

void ObjectPool::RemovePool(const std::string& poolName) {
    auto it = list.find(poolName);
    if (it == list.end()) return;
    for (auto r = it->second.rbegin(); r != it->second.rend(); ++r) engine::Destroy(*r);
    it->second.clear();
    list.erase(it);
}

int ObjectPool::GetCount(const std::string& poolName) const {
    auto it = list.find(poolName);
    return it == list.end() ? 0 : static_cast<int>(it->second.size());
}

void AutoInactive::OnEnable() {
    // Ends the countdown of an earlier activation. Otherwise, with 0.3 seconds set, an object
    // reactivated after 0.2 would go off 0.1 later.
    StopAllCoroutines();
    StartCoroutine(Run());
}

engine::Routine AutoInactive::Run() {
    co_await engine::WaitForSeconds(inactiveTime);
    gameObject()->SetActive(false);
}
