/*
 * Keeps the tree of game objects: parents own their children, the scene owns roots and templates,
 * and world positions and scales are worked out up the parent chain on request. A set of live
 * addresses lets IsAlive answer for a pointer whose object may be gone. Changes of parent or
 * active flag compare activeInHierarchy before and after, and on a difference NotifyActivation
 * goes down the subtree, waking components or stopping their routines. Waking is held back while
 * the scene is building, which Instantiate uses to copy a tree, remap its references and place it
 * first.
 */
#include "engine/game_object.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <iterator>
#include <stdexcept>

#include "engine/scene.h"
#include "engine/time.h"

namespace engine {

namespace {
// The addresses of the objects alive, asked by IsAlive with any pointer. Open addressing: an
// object made or freed costs no allocation of its own.
class LiveSet {
public:
    // Compares addresses without reading through p, so a dangling pointer may be asked about. The
    // probe ends because Insert keeps at least a quarter of the slots empty.
    bool Contains(const GameObject* p) const {
        if (slots_.empty()) return false;
        for (size_t i = Home(p);; i = (i + 1) & mask_) {
            if (slots_[i] == p) return true;
            if (!slots_[i]) return false;
        }
    }
    void Insert(const GameObject* p) {
        // A table of 2048 slots takes 1536 entries and doubles for the next. With no table yet, 4
        // > 0 makes the first one.
        if ((size_ + 1) * 4 > slots_.size() * 3) Grow();
        size_t i = Home(p);
        while (slots_[i] && slots_[i] != p) i = (i + 1) & mask_;
        if (!slots_[i]) ++size_;
        slots_[i] = p;
    }
    void Erase(const GameObject* p) {
        if (slots_.empty()) return;
        size_t i = Home(p);
        while (slots_[i] != p) {
            if (!slots_[i]) return;
            i = (i + 1) & mask_;
        }
        // Shifts back the entries after the hole that would no longer be found past it.
        for (size_t j = (i + 1) & mask_; slots_[j]; j = (j + 1) & mask_) {
            size_t home = Home(slots_[j]);
            // An entry moves into the hole unless its home lies after the hole. With the hole at
            // 5, an entry at 6 whose home is 5 moves (1 >= 1), while one whose home is 6 stays (0
            // < 1). The mask keeps the distances right across the table's end.
            if (((j - home) & mask_) >= ((j - i) & mask_)) {
                slots_[i] = slots_[j];
                i = j;
            }
        }
        slots_[i] = nullptr;
        --size_;
    }

private:
    // Takes the top bits of the product as the slot. The table must exist: the initial shift of 64
    // is undefined for a 64-bit value, which is why the callers test for an empty table or grow it
    // first.
    size_t Home(const GameObject* p) const {
        return static_cast<size_t>((reinterpret_cast<uintptr_t>(p) * 0x9E3779B97F4A7C15ull) >> shift_);
    }
    void Grow() {
        std::vector<const GameObject*> old = std::move(slots_);
        size_t capacity = old.empty() ? 2048 : old.size() * 2;  // the main scene's objects, with room
        slots_.assign(capacity, nullptr);
        mask_ = capacity - 1;
        // The capacity must stay a power of two for the mask and this shift: 2048 has 11 trailing
        // zeros, so the shift is 53 and slots run from 0 to 2047.
        shift_ = 64 - std::countr_zero(capacity);
        // Insert counts the entries again as they are placed; the doubled table has room, so it
        // does not call Grow again.
        size_ = 0;
        for (const GameObject* p : old)
            if (p) Insert(p);
    }

    std::vector<const GameObject*> slots_;
    size_t mask_ = 0;
    int shift_ = 64;
    size_t size_ = 0;
};

LiveSet& LiveObjects() {
    static LiveSet live;
    return live;
}
}  // namespace

GameObject::GameObject(std::string n) : name(std::move(n)) {}

GameObject::~GameObject() {
    // Children go first, then components, while this address is still in the live set; it leaves
    // the set before the memory can be reused.
    children_.clear();
    components_.clear();
    LiveObjects().Erase(this);
}

std::unique_ptr<GameObject> GameObject::NewObject(std::string name) {
    std::unique_ptr<GameObject> obj(new GameObject(std::move(name)));
    obj->id_ = Scene::Current().nextObjectId_++;
    LiveObjects().Insert(obj.get());
    return obj;
}

GameObject* GameObject::Create(std::string name, GameObject* parent) {
    Scene& scene = Scene::Current();
    std::unique_ptr<GameObject> obj = NewObject(std::move(name));
    GameObject* raw = obj.get();
    if (parent) {
        raw->parent_ = parent;
        // Children of a template are templates too, which keeps their components out of the
        // scene's callbacks.
        raw->isTemplate_ = parent->isTemplate_;
        if (parent->children_.empty()) parent->children_.reserve(4);
        parent->children_.push_back(std::move(obj));
    } else {
        scene.roots_.push_back(std::move(obj));
    }
    raw->Touch();
    return raw;
}

GameObject* GameObject::CreateTemplate(std::string name) {
    std::unique_ptr<GameObject> obj = NewObject(std::move(name));
    GameObject* raw = obj.get();
    raw->isTemplate_ = true;
    Scene::Current().templates_.push_back(std::move(obj));
    return raw;
}

Vector3 GameObject::lossyScale() const {
    if (!parent_) return localScale_;
    Vector3 p = parent_->lossyScale();
    return {p.x * localScale_.x, p.y * localScale_.y, p.z * localScale_.z};
}

// There is no rotation: at position 10 with scale 2, local 3 becomes world 16, and
// InverseTransformPoint takes 16 back to 3.
Vector3 GameObject::TransformPoint(Vector3 local) const {
    Vector3 s = lossyScale();
    Vector3 w = position();
    return {w.x + s.x * local.x, w.y + s.y * local.y, w.z + s.z * local.z};
}

Vector3 GameObject::InverseTransformPoint(Vector3 world) const {
    Vector3 s = lossyScale();
    Vector3 w = position();
    // An axis scaled to zero has no inverse; it gives 0 instead of an infinity or NaN.
    auto inv = [](float v, float sc) { return sc == 0 ? 0.0f : v / sc; };
    return {inv(world.x - w.x, s.x), inv(world.y - w.y, s.y), inv(world.z - w.z, s.z)};
}

Vector3 GameObject::position() const {
    if (!parent_) return localPosition_;
    return parent_->TransformPoint(localPosition_);
}

void GameObject::SetPosition(Vector3 world) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
}

bool GameObject::activeInHierarchy() const {
    if (isTemplate_ || destroyed_) return false;
    for (const GameObject* o = this; o; o = o->parent_)
        if (!o->activeSelf_) return false;
    return true;
}

// Counts among the parent's children or the scene's roots; a parentless template fresh from
// CreateTemplate is in neither and gives -1.
int GameObject::GetSiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : Scene::Current().roots_;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return -1;
}

void GameObject::SetAsLastSibling() {
    auto& list = parent_ ? parent_->children_ : Scene::Current().roots_;
    auto it = std::find_if(list.begin(), list.end(), [this](auto& p) { return p.get() == this; });
    if (it == list.end()) return;
    // Ownership is taken out before the erase, which would otherwise destroy this object.
    auto owned = std::move(*it);
    list.erase(it);
    list.push_back(std::move(owned));
    Touch();
}

// Walks one direct child per path part and takes the first with that name, active or not. An empty
// path gives this object, and a part without a match gives null.
GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* cur = this;
    while (!path.empty() && cur) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (auto& ch : cur->children_)
            if (ch->name == part) {
                next = ch.get();
                break;
            }
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<GameObject*>(cur);
}

std::string GameObject::Path() const {
    if (!parent_) return name;
    return parent_->Path() + "/" + name;
}

GameObject* GameObject::root() {
    GameObject* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

std::unique_ptr<GameObject> GameObject::DetachFromParent() {
    Scene& scene = Scene::Current();
    auto& list = parent_ ? parent_->children_ : (isTemplate_ ? scene.templates_ : scene.roots_);
    auto it = std::find_if(list.begin(), list.end(), [this](auto& p) { return p.get() == this; });
    if (it == list.end()) throw std::logic_error("GameObject is not in its parent's children: " + name);
    // Must run while parent_ is still set, so that the old ancestors' subtree versions rise as
    // well.
    Touch();
    auto owned = std::move(*it);
    list.erase(it);
    parent_ = nullptr;
    return owned;
}

void GameObject::Touch() {
    ++hierarchyVersion_;
    // Raises the count on this object and its ancestors, so comparing one number on an ancestor
    // shows a change anywhere below it.
    for (GameObject* o = this; o; o = o->parent_) ++o->subtreeVersion_;
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // Checked before anything moves, so a refused call leaves the tree as it was.
    for (GameObject* p = newParent; p; p = p->parent_)
        if (p == this) throw std::logic_error("SetParent would make a cycle: " + name);
    bool wasActive = activeInHierarchy();
    // World values depend on the old parent and have to be read before detaching.
    Vector3 worldPos = position();
    Vector3 worldScale = lossyScale();
    auto owned = DetachFromParent();
    if (newParent) {
        parent_ = newParent;
        newParent->children_.push_back(std::move(owned));
    } else {
        Scene::Current().roots_.push_back(std::move(owned));
    }
    Touch();
    if (worldPositionStays) {
        SetPosition(worldPos);
        if (parent_) {
            Vector3 ps = parent_->lossyScale();
            // World scale 6 under a parent of scale 2 becomes local 3; under a zero scale the
            // world value is kept as it is.
            auto div = [](float v, float s) { return s == 0 ? v : v / s; };
            localScale_ = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
        } else {
            localScale_ = worldScale;
        }
    }
    bool nowActive = activeInHierarchy();
    if (wasActive != nowActive) NotifyActivation(nowActive);
}

void GameObject::SetActive(bool on) {
    if (activeSelf_ == on) return;
    bool was = activeInHierarchy();
    activeSelf_ = on;
    Touch();
    bool now = activeInHierarchy();
    // Under an inactive parent the flag changes but the effective state does not, so no callback
    // runs.
    if (was != now) NotifyActivation(now);
}

void GameObject::AddComponentPtr(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    // Room for the few an object has, allocated once instead of at each doubling.
    if (components_.empty()) components_.reserve(4);
    components_.push_back(std::move(c));
    Touch();
    if (isTemplate_) return;
    Scene& scene = Scene::Current();
    scene.Register(raw);
    // Awake then waits for the end of the build or for the object's activation.
    if (scene.building() || !activeInHierarchy()) return;
    Wake(raw);
}

void GameObject::Wake(Component* c) {
    if (!c->awoken_) {
        // Set before the call, so an Awake that leads back here does not run twice.
        c->awoken_ = true;
        c->Awake();
    }
    // Tested after Awake, which may have disabled the component or deactivated the object.
    // notifiedEnabled_ pairs each OnEnable with one OnDisable.
    if (c->enabled_ && !c->notifiedEnabled_ && activeInHierarchy()) {
        c->notifiedEnabled_ = true;
        c->OnEnable();
        Scene::Current().EnqueueStart(c);
    }
}

namespace {
// The pointers a list of owners holds, kept on the stack when they are few (as on most objects).
template <class T>
class Snapshot {
public:
    explicit Snapshot(const std::vector<std::unique_ptr<T>>& list) : size_(list.size()) {
        // Up to 8 pointers fit inline; for more, the vector is sized before its data pointer is
        // taken.
        data_ = size_ <= std::size(inline_) ? inline_ : (heap_.resize(size_), heap_.data());
        for (size_t i = 0; i < size_; ++i) data_[i] = list[i].get();
    }
    // data_ may point into inline_, so a copied snapshot would still point into the first one.
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;
    T* const* begin() const { return data_; }
    T* const* end() const { return data_ + size_; }

private:
    T* inline_[8];
    std::vector<T*> heap_;
    T** data_;
    size_t size_;
};
}  // namespace

void GameObject::NotifyActivation(bool nowActive) {
    Scene& scene = Scene::Current();
    if (nowActive && scene.building()) return;  // the end of the build wakes it
    // Snapshots: a creation step may re-parent objects or add components.
    const Snapshot<Component> comps(components_);
    for (Component* c : comps) {
        if (nowActive) {
            // A callback of an earlier component may have switched the object off again; the rest
            // then stay asleep.
            if (!activeInHierarchy()) break;
            Wake(c);
        } else {
            scene.StopRoutinesOf(c);
            if (c->notifiedEnabled_) {
                c->notifiedEnabled_ = false;
                c->OnDisable();
            }
        }
    }
    const Snapshot<GameObject> kids(children_);
    for (GameObject* ch : kids) {
        // A callback may have freed the child, so IsAlive comes before any read of it. A child
        // switched off by its own flag was inactive before and stays so.
        if (!IsAlive(ch) || !ch->activeSelf_) continue;
        // Skips a child whose effective state no longer matches this notice, as when a callback
        // has reversed the change.
        if (nowActive != ch->activeInHierarchy()) continue;
        ch->NotifyActivation(nowActive);
    }
}

// ---- Component ----

Component::~Component() = default;

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_ && gameObject_->activeInHierarchy();
}

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (gameObject_) gameObject_->Touch();
    if (!gameObject_ || gameObject_->isTemplate_ || Scene::Current().building()) return;
    // A component that has not had Awake just keeps the flag here; Wake reads it when the object
    // is woken.
    if (on && awoken_ && !notifiedEnabled_ && gameObject_->activeInHierarchy()) {
        gameObject_->Wake(this);
    } else if (!on && notifiedEnabled_) {
        notifiedEnabled_ = false;
        OnDisable();
    }
}

RoutineHandle Component::StartCoroutine(Routine routine) { return Scene::Current().StartRoutine(this, std::move(routine)); }
void Component::StopCoroutine(RoutineHandle handle) { Scene::Current().StopRoutine(handle); }
void Component::StopAllCoroutines() { Scene::Current().StopRoutinesOf(this); }

// ---- copies ----

namespace {
GameObject* CloneTree(const GameObject* src, GameObject* parent, CloneMap& map, std::vector<Component*>& copies) {
    GameObject* copy = GameObject::Create(src->name, parent);
    copy->SetLocalPosition(src->localPosition());
    copy->SetLocalScale(src->localScale());
    // Switched off before components and children are added, so they join an inactive copy.
    if (!src->activeSelf()) copy->SetActive(false);
    map.Add(src, copy);
    for (auto& c : src->components()) {
        auto cc = c->Clone();
        Component* raw = cc.get();
        map.Add(c.get(), raw);
        copies.push_back(raw);
        copy->AddComponentPtr(std::move(cc));
    }
    for (int i = 0; i < src->childCount(); ++i) CloneTree(src->GetChild(i), copy, map, copies);
    return copy;
}

GameObject* InstantiateAt(const GameObject* original, GameObject* parent, const Vector3* worldPosition) {
    if (!original) throw std::invalid_argument("Instantiate of a null object");
    Scene& scene = Scene::Current();
    CloneMap map;
    std::vector<Component*> copies;
    // Copy with callbacks held back, so creation steps see the configured fields and position.
    scene.BeginBuild();
    GameObject* copy = CloneTree(original, parent, map, copies);
    // Waits for the whole tree, since a component may refer to an object copied after it.
    for (Component* c : copies) c->RemapReferences(map);
    // The copy already has its parent, so the world position is converted into that parent's
    // space.
    if (worldPosition) copy->SetPosition(*worldPosition);
    scene.EndBuildOf(copy);
    return copy;
}
}  // namespace

GameObject* Instantiate(const GameObject* original, GameObject* parent) {
    return InstantiateAt(original, parent, nullptr);
}

GameObject* Instantiate(const GameObject* original, Vector3 worldPosition, GameObject* parent) {
    return InstantiateAt(original, parent, &worldPosition);
}

void Destroy(GameObject* obj, float delay) {
    if (!IsAlive(obj)) return;
    Scene& scene = Scene::Current();
    // Queues the request without changing the object, so IsAlive still answers true right after
    // the call. The id goes along because a freed address can be taken by a new object.
    scene.destroyQueue_.push_back({obj, obj->id(), Time::frameCount(), Time::timeExact(), delay});
}

bool IsAlive(const GameObject* obj) {
    if (!obj) return false;
    // The set is asked first: destroyed_ may be read only once the address is known to hold an
    // object.
    return LiveObjects().Contains(obj) && !obj->destroyed_;
}

}  // namespace engine
