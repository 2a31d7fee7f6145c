#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>

#include "engine/routine.h"

namespace engine {

class GameObject;
class CloneMap;

// Base of everything attached to a GameObject.
//
// Callbacks, and when the scene calls them:
//   Awake       once, the first time the object is active in the hierarchy (synchronously inside
//               SetActive / AddComponent / Instantiate, or at the end of a scene build)
//   OnEnable    every time the component becomes enabled while its object is active in hierarchy
//   Start       once, before the first FixedUpdate/Update/LateUpdate pass that reaches it
//   FixedUpdate every fixed step, LateUpdate and Update every frame, while active and enabled
//   OnDisable   when it stops being enabled-and-active; OnDestroy when destroyed (if it woke)
//
// One (logical) frame runs: input, then zero or more fixed steps (FixedUpdate), then UI events, then
// Update, then routines waiting a frame or seconds, then LateUpdate, then drawing (only in the last
// logical frame of a presented frame, see Engine), then routines waiting for the end of the
// frame, then deferred destruction. Within one callback pass components run by
// ExecutionOrder() and then in creation order; a component first enabled during a pass joins at
// the next pass, whether it is enabled for the first time or again. Awake and OnEnable of one object run component by component in creation order,
// objects in hierarchy order (depth first, parent before children, siblings in order).
class Component {
public:
    Component() = default;
    virtual ~Component();
    Component& operator=(const Component&) = delete;

    GameObject* gameObject() const { return gameObject_; }
    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    // Enabled, and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    // Lower runs first inside each callback pass.
    virtual int ExecutionOrder() const { return 0; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The defaults do nothing and note so: the scene's passes then pass over the component (a
    // class's overrides never change).
    virtual void FixedUpdate() { idle_ |= kIdleFixedUpdate; }
    virtual void Update() { idle_ |= kIdleUpdate; }
    virtual void LateUpdate() { idle_ |= kIdleLateUpdate; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

    // Copies for Instantiate. Use FL_COMPONENT(ClassName) in every concrete component.
    virtual std::unique_ptr<Component> Clone() const = 0;
    // After a tree is copied, pointers into the source tree are moved onto the copy.
    virtual void RemapReferences(const CloneMap& /*map*/) {}

    // Cooperative routines owned by this component; they stop when its object is deactivated or
    // destroyed. Starting runs the routine at once up to its first wait.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(RoutineHandle handle);
    void StopAllCoroutines();

protected:
    // Copies configured fields only; the copy starts a life of its own.
    Component(const Component& other) : enabled_(other.enabled_) {}

private:
    friend class GameObject;
    friend class Scene;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool notifiedEnabled_ = false;  // OnEnable delivered and not yet matched by OnDisable
    bool destroyed_ = false;
    static constexpr uint8_t kIdleFixedUpdate = 1, kIdleUpdate = 2, kIdleLateUpdate = 4;
    uint8_t idle_ = 0;  // callbacks found to be the do-nothing defaults
    uint64_t seq_ = 0;
    uint64_t enabledInPass_ = 0;  // the pass during which OnEnable last ran, if any
};

namespace detail {
// Out of the template below: GCC 12 takes a typeid there for that of the static type.
inline uintptr_t ClassKey(const Component& c) { return reinterpret_cast<uintptr_t>(&typeid(c)); }
}  // namespace detail

// dynamic_cast<T*>(c), with the answer remembered per class of component: the scene asks the same
// few classes the same questions thousands of times, and a cast that fails walks the class tree.
template <class T>
T* ComponentCast(Component* c) {
    if constexpr (std::is_base_of_v<T, Component>) {
        return c;
    } else {
        if (!c) return nullptr;
        // A slot per class, by the address of its type_info, holding that address with the answer
        // in its lowest bit (one word, so threads never see half of an entry); a class that meets
        // another's slot asks dynamic_cast again.
        static_assert(alignof(std::type_info) > 1);
        static std::atomic<uintptr_t> cache[64];
        const uintptr_t type = detail::ClassKey(*c);
        std::atomic<uintptr_t>& slot = cache[(type * 0x9E3779B97F4A7C15ull) >> 58];
        uintptr_t entry = slot.load(std::memory_order_relaxed);
        if ((entry & ~uintptr_t{1}) != type) {
            entry = type | (dynamic_cast<T*>(c) ? 1 : 0);
            slot.store(entry, std::memory_order_relaxed);
        }
        if (!(entry & 1)) return nullptr;
        if constexpr (std::is_base_of_v<Component, T>) return static_cast<T*>(c);
        else return dynamic_cast<T*>(c);
    }
}

#define FL_COMPONENT(T) \
    std::unique_ptr<::engine::Component> Clone() const override { return std::make_unique<T>(*this); }

// Old-to-new object and component pointers of one Instantiate.
class CloneMap {
public:
    template <class T>
    void Fix(T*& ptr) const {
        if (!ptr) return;
        auto it = map_.find(static_cast<const void*>(ptr));
        if (it != map_.end()) ptr = static_cast<T*>(const_cast<void*>(it->second));
    }
    void Add(const void* from, const void* to) { map_[from] = to; }

private:
    std::unordered_map<const void*, const void*> map_;
};

}  // namespace engine
