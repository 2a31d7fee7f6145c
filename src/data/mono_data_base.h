#pragma once
// A data holder that lives in the scene and is found or made the first time it is asked for.
// No table of the game is held this way (GameDataBase is a plain scene singleton); it is the
// data layer's base for one that is.
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/scene.h"

class MonoDataBase : public engine::Component {
public:
    // Fills the holder; called once when Inst() finds or makes it.
    virtual void ResourceLoad() {}

protected:
    MonoDataBase() = default;
    MonoDataBase(const MonoDataBase&) = default;
};

// The holder class T (which names itself with a static kClassName) and its one instance.
template <class T>
class MonoDataBaseOf : public MonoDataBase {
public:
    // The registered T; when there is none, Load() finds or makes it first.
    static T* Inst() {
        if (!inst_) Load();
        return inst_;
    }

    // Takes a T of the scene (inactive ones too), or makes an object named after the class with a
    // T on it, then loads its resources.
    static void Load() {
        T* found = nullptr;
        for (engine::GameObject* obj : engine::Scene::Current().AllObjects())
            if ((found = obj->GetComponent<T>())) break;
        if (!found) found = engine::GameObject::Create(T::kClassName)->template AddComponent<T>();
        Register(found);
        found->ResourceLoad();
    }

    // A second T removes its own object; the first stays registered.
    void Awake() override {
        if (inst_ && inst_ != this) {
            engine::Destroy(gameObject());
            return;
        }
        Register(static_cast<T*>(this));
    }

    ~MonoDataBaseOf() override {
        // Compared by address: the object is no longer a T while this destructor runs.
        if (instAddress_ == this) {
            inst_ = nullptr;
            instAddress_ = nullptr;
        }
    }

protected:
    MonoDataBaseOf() = default;
    MonoDataBaseOf(const MonoDataBaseOf& o) : MonoDataBase(o) {}
    static void Register(T* holder) {
        inst_ = holder;
        instAddress_ = static_cast<const MonoDataBaseOf*>(holder);
    }
    static inline T* inst_ = nullptr;
    static inline const void* instAddress_ = nullptr;
};
