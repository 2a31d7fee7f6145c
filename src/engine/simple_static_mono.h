#pragma once
#include "engine/component.h"

namespace engine {

// Scene singleton: the creation step registers the object as its class's instance; the one
// created last wins. Inst() never creates anything.
template <class T>
class SimpleStaticMono : public Component {
public:
    static T* Inst() { return inst_; }
    void Awake() override {
        inst_ = static_cast<T*>(this);
        instAddress_ = this;
    }
    ~SimpleStaticMono() override {
        // Compared by address: the object is no longer a T while this destructor runs.
        if (instAddress_ == this) {
            inst_ = nullptr;
            instAddress_ = nullptr;
        }
    }

protected:
    SimpleStaticMono() = default;
    SimpleStaticMono(const SimpleStaticMono& o) : Component(o) {}
    static inline T* inst_ = nullptr;
    static inline const SimpleStaticMono* instAddress_ = nullptr;
};

// Plain singleton, created on first use.
template <class T>
class SimpleStaticClass {
public:
    static T& Inst() {
        if (!inst_) inst_ = new T();
        return *inst_;
    }
    static T* inst() { return inst_; }

protected:
    static inline T* inst_ = nullptr;
};

}  // namespace engine
