#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"

namespace engine {

class Scene;

// A node of the scene: name, own active flag, parent and ordered children, local position and
// scale (no rotation; a negative scale mirrors), and components. Children are owned by their
// parent, roots by the scene. Template objects (and their subtrees) never receive callbacks;
// Instantiate makes live copies of them.
class GameObject {
public:
    // A new live object under parent (or a scene root). Use CreateTemplate for templates.
    static GameObject* Create(std::string name, GameObject* parent = nullptr);
    // A template root: kept by the scene, never active in the hierarchy, copied by Instantiate.
    static GameObject* CreateTemplate(std::string name);

    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    std::string name;

    // Transform.
    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p) { localPosition_ = p; }
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 s) { localScale_ = s; }
    Vector3 position() const;  // world
    void SetPosition(Vector3 world);
    void Translate(Vector3 delta) { SetPosition(position() + delta); }
    Vector3 lossyScale() const;
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;

    // Hierarchy.
    GameObject* parent() const { return parent_; }
    void SetParent(GameObject* newParent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    GameObject* GetChild(int i) const { return children_[static_cast<size_t>(i)].get(); }
    int GetSiblingIndex() const;
    void SetAsLastSibling();
    // A direct child by name, or a path of names separated by '/'.
    GameObject* Find(std::string_view path) const;
    // Names from the root down, joined by '/'.
    std::string Path() const;
    GameObject* root();

    // Activation.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool on);
    bool isTemplate() const { return isTemplate_; }

    // Components.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        AddComponentPtr(std::move(c));
        return raw;
    }
    void AddComponentPtr(std::unique_ptr<Component> c);
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = ComponentCast<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
        return out;
    }
    // Depth first, parent before children, siblings in order; this object included.
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& ch : children_)
            if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    uint64_t id() const { return id_; }

    // Raised by every change of what lies under this object: a child added, removed or moved, an
    // object switched on or off, a component added, enabled or disabled. Caches of a subtree
    // (the user interface's draw lists) compare it instead of walking the subtree.
    uint64_t subtreeVersion() const { return subtreeVersion_; }
    // The same for the whole scene.
    static uint64_t hierarchyVersion() { return hierarchyVersion_; }

private:
    friend class Scene;
    friend class Component;
    friend bool IsAlive(const GameObject* obj);
    explicit GameObject(std::string n);
    static std::unique_ptr<GameObject> NewObject(std::string name);
    // Awake once, then OnEnable when enabled, for a component of this active object.
    void Wake(Component* c);

    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto& c : components_)
            if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
        for (auto& ch : children_) ch->CollectInChildren<T>(out, includeInactive);
    }
    // Delivers Awake/OnEnable or OnDisable to the subtree after its effective state changed.
    void NotifyActivation(bool nowActive);
    std::unique_ptr<GameObject> DetachFromParent();
    // Records a change of the hierarchy at this object, for it and every ancestor.
    void Touch();

    Vector3 localPosition_{};
    Vector3 localScale_{1, 1, 1};
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool isTemplate_ = false;
    bool destroyed_ = false;
    uint64_t id_ = 0;
    uint64_t subtreeVersion_ = 0;
    static inline uint64_t hierarchyVersion_ = 0;
};

// Live copy of a template or of a live object, with every component's configured fields; the
// creation steps run as for a new object. The copy's root is placed under parent (or the scene).
GameObject* Instantiate(const GameObject* original, GameObject* parent = nullptr);
GameObject* Instantiate(const GameObject* original, Vector3 worldPosition, GameObject* parent = nullptr);
template <class T>
T* Instantiate(const T* component, GameObject* parent = nullptr) {
    GameObject* copy = Instantiate(component->gameObject(), parent);
    // The same component in the copy: same index among the object's components.
    const auto& src = component->gameObject()->components();
    for (size_t i = 0; i < src.size(); ++i)
        if (src[i].get() == component) return static_cast<T*>(copy->components()[i].get());
    return nullptr;
}

// Destroyed at the end of the frame, or at the end of the first frame whose game time is at
// least now + delay seconds.
void Destroy(GameObject* obj, float delay = 0);
// True while obj has not been destroyed (a pointer that was never an object is not alive).
bool IsAlive(const GameObject* obj);

}  // namespace engine
