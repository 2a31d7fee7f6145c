/*
 * Keeps the object tree and the one ordered component list that the update passes walk, and owns
 * the running routines. Building code raises a depth counter, and the creation steps run when it
 * falls back to zero. A pass first merges waiting components and runs due starts, then calls the
 * components in order, while registrations and reordering made meanwhile are held back. Routines
 * run to their first wait on starting and are later resumed by kind of wait. Destruction first
 * notifies and marks, then sweeps the lists, then frees, because the lists hold plain pointers.
 */
#include "engine/scene.h"

#include <algorithm>
#include <cmath>

#include "engine/time.h"

namespace engine {

// Lower execution order goes first, and equal orders fall back to the sequence number: (0, seq 9)
// precedes (5, seq 2). As sequence numbers are unique, no two components tie.
bool Scene::PassOrder(const Component* a, const Component* b) {
    int oa = a->ExecutionOrder(), ob = b->ExecutionOrder();
    return oa != ob ? oa < ob : a->seq_ < b->seq_;
}

Scene& Scene::Current() {
    static Scene scene;
    return scene;
}

// For "UI/Panel/Icon" the root must be named "UI" and is asked for "Panel/Icon". Roots may share a
// name, so a failed search in one goes on to the next instead of ending with null.
GameObject* Scene::FindPath(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (auto& r : roots_) {
        if (r->name != first || r->destroyed_) continue;
        if (slash == std::string_view::npos) return r.get();
        if (GameObject* found = r->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

namespace {
// A parent comes before its children and siblings keep their order. MoveToEnd hands out new
// sequence numbers in this order.
void Collect(GameObject* o, std::vector<GameObject*>& out) {
    out.push_back(o);
    for (int i = 0; i < o->childCount(); ++i) Collect(o->GetChild(i), out);
}
}  // namespace

std::vector<GameObject*> Scene::AllObjects() const {
    std::vector<GameObject*> out;
    for (auto& r : roots_) Collect(r.get(), out);
    return out;
}

void Scene::BeginBuild() { buildDepth_++; }

// Builds nest, so just the outermost end notifies; an end without a begin does nothing.
void Scene::EndBuild() {
    if (buildDepth_ == 0) return;
    if (--buildDepth_ > 0) return;
    // Everything active now gets the creation steps it has not had, in hierarchy order; objects
    // that woke before the build are passed over.
    for (size_t i = 0; i < roots_.size(); ++i) {
        // Roots are reached by index because activation can run component code that adds roots,
        // which could invalidate iterators.
        GameObject* r = roots_[i].get();
        if (r->activeInHierarchy()) r->NotifyActivation(true);
    }
}

// Like EndBuild, but notifies one subtree instead of all roots. Inside another build it merely
// lowers the depth, leaving the notification to the outer end.
void Scene::EndBuildOf(GameObject* subtree) {
    if (buildDepth_ == 0) return;
    if (--buildDepth_ > 0) return;
    if (IsAlive(subtree) && subtree->activeInHierarchy()) subtree->NotifyActivation(true);
}

void Scene::Register(Component* c) {
    c->seq_ = nextSeq_++;
    // A pass walks comps_ by index; what joins during it waits outside until the pass ends.
    if (passDepth_ > 0) {
        pendingComps_.push_back(c);
        return;
    }
    Insert(c);
}

void Scene::Insert(Component* c) {
    // A new component is the newest of its execution order: its place is at the end or, ahead of
    // the few of a later order, near it.
    auto at = comps_.end();
    // Seven single steps back are tried before a binary search takes over the rest, so the usual
    // insertion near the end stays cheap. Both ways need comps_ to be sorted already.
    for (int steps = 0; at != comps_.begin() && PassOrder(c, *(at - 1)); --at)
        if (++steps == 8) {
            at = std::upper_bound(comps_.begin(), at, c, PassOrder);
            break;
        }
    comps_.insert(at, c);
}

void Scene::MoveToEnd(GameObject* obj) { MoveToEnd(std::span<GameObject* const>(&obj, 1)); }

void Scene::MoveToEnd(std::span<GameObject* const> objs) {
    std::vector<Component*> moved;
    bool any = false;
    for (GameObject* obj : objs) {
        if (!IsAlive(obj)) continue;
        any = true;
        std::vector<GameObject*> subtree;
        Collect(obj, subtree);
        for (GameObject* o : subtree)
            for (auto& c : o->components_) {
                // The new numbers take effect at once, even when the list itself is sorted later.
                c->seq_ = nextSeq_++;
                moved.push_back(c.get());
            }
    }
    if (!any) return;
    // Moving elements under a pass that walks by index would make it skip or repeat components, so
    // the sort waits for MergePending.
    if (passDepth_ > 0) {
        resortComps_ = true;
        return;
    }
    // A reordering requested earlier is still outstanding, so the list may not be sorted and the
    // merge below, which needs sorted input, cannot be used.
    if (resortComps_) {
        std::stable_sort(comps_.begin(), comps_.end(), PassOrder);
        return;
    }
    // The order is total (seq is unique), so taking the moved ones out and merging them back in
    // gives what sorting everything again would, without sorting the whole scene per object.
    std::sort(moved.begin(), moved.end());
    // The moved list is sorted by address purely for this lookup; the pass order is restored
    // afterwards. Moving A in A1 B2 C3 gives A number 4, and the result is B2 C3 A4.
    auto isMoved = [&](Component* c) { return std::binary_search(moved.begin(), moved.end(), c); };
    auto firstMoved = std::stable_partition(comps_.begin(), comps_.end(), [&](Component* c) { return !isMoved(c); });
    std::sort(firstMoved, comps_.end(), PassOrder);
    std::inplace_merge(comps_.begin(), firstMoved, comps_.end(), PassOrder);
}

void Scene::MergePending() {
    // The sort comes before the insertions, since Insert relies on a sorted list.
    if (resortComps_ && passDepth_ == 0) {
        resortComps_ = false;
        std::stable_sort(comps_.begin(), comps_.end(), PassOrder);
    }
    if (pendingComps_.empty()) return;
    std::vector<Component*> pending;
    pending.swap(pendingComps_);
    for (Component* c : pending)
        if (!c->destroyed_) Insert(c);
}

void Scene::EnqueueStart(Component* c) {
    NoteEnabled(c);
    if (!c->started_) pendingStarts_.push_back(c);
}

void Scene::RunStarts() {
    // A Start may enqueue further components; the loop takes them in new batches until none is
    // left, so they start before the coming pass.
    while (!pendingStarts_.empty()) {
        std::vector<Component*> batch;
        batch.swap(pendingStarts_);
        std::stable_sort(batch.begin(), batch.end(), PassOrder);
        for (Component* c : batch) {
            // A component queued twice starts once. One that is inactive now is dropped from the
            // queue and needs another EnqueueStart.
            if (c->destroyed_ || c->started_ || !c->isActiveAndEnabled()) continue;
            c->started_ = true;
            c->Start();
        }
    }
}

template <class F>
void Scene::RunPass(uint8_t idleBit, F&& call) {
    MergePending();
    // Starts run ahead of every kind of pass: a component enabled during Update can get its Start
    // before LateUpdate of the same frame. They run with the pass not yet open, so components they
    // register can go straight into the list.
    RunStarts();
    passDepth_++;
    passSerial_++;
    size_t n = comps_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = comps_[i];
        if (c->idle_ & idleBit) continue;
        if (c->destroyed_ || !c->started_ || !c->enabled_ || !c->gameObject_->activeInHierarchy()) continue;
        if (c->enabledInPass_ == passSerial_) continue;  // switched on during this pass: joins the next
        call(c);
    }
    passDepth_--;
    MergePending();
}

void Scene::RunFixedUpdate() {
    RunPass(Component::kIdleFixedUpdate, [](Component* c) { c->FixedUpdate(); });
}
void Scene::RunUpdate() {
    RunPass(Component::kIdleUpdate, [](Component* c) { c->Update(); });
}
void Scene::RunLateUpdate() {
    RunPass(Component::kIdleLateUpdate, [](Component* c) { c->LateUpdate(); });
}

void Scene::BroadcastApplicationPause(bool paused) {
    MergePending();
    // Outside a pass Register inserts directly into comps_, so a callback that adds a component
    // would disturb a walk over the list itself. Components added by a callback are not in the
    // copy and miss this call.
    std::vector<Component*> list = comps_;
    for (Component* c : list)
        if (!c->destroyed_ && c->isActiveAndEnabled()) c->OnApplicationPause(paused);
}

void Scene::BroadcastApplicationQuit() {
    MergePending();
    std::vector<Component*> list = comps_;
    for (Component* c : list)
        if (!c->destroyed_ && c->isActiveAndEnabled()) c->OnApplicationQuit();
}

// ---- routines ----

namespace detail {
// The start is taken at the moment of suspension, which is why one WaitForSeconds object can be
// awaited repeatedly.
void BeginWait(RoutineState& s, WaitKind kind, float seconds) {
    s.wait = kind;
    s.seconds = seconds;
    s.startFrame = Time::frameCount();
    s.startTime = Time::timeExact();
}
}  // namespace detail

// Takes over the coroutine frame and runs it up to its first wait before returning. The returned
// id may therefore name a routine that has already finished.
RoutineHandle Scene::StartRoutine(Component* owner, Routine r) {
    auto handle = r.Release();
    if (!handle) return 0;
    if (!owner || !owner->gameObject_ || !owner->gameObject_->activeInHierarchy()) {
        // Like the engine: a routine cannot start on an inactive object.
        handle.destroy();
        return 0;
    }
    auto entry = std::make_unique<RoutineEntry>();
    entry->id = nextRoutine_++;
    entry->handle = handle;
    entry->owner = owner;
    // Copied out now, because the entry may be freed in ResumeEntry if the routine ends on its
    // first run.
    RoutineHandle id = entry->id;
    routines_.push_back(std::move(entry));
    ResumeEntry(routines_.size() - 1);
    return id;
}

void Scene::ResumeEntry(size_t index) {
    RoutineEntry* e = routines_[index].get();
    e->running = true;
    e->handle.promise().state.wait = WaitKind::None;
    e->handle.resume();
    e = routines_[index].get();
    e->running = false;
    // A finished coroutine stays suspended at its end until destroyed, so it is marked stopped for
    // CompactRoutines to collect. The same path collects a routine that stopped itself while
    // running.
    if (e->handle.done() || e->stopped) {
        e->stopped = true;
        routinesDirty_ = true;
    }
    if (passDepth_ == 0 && routinesDirty_) CompactRoutines();
}

void Scene::StopRoutine(RoutineHandle id) {
    for (auto& e : routines_)
        if (e->id == id && !e->stopped) {
            e->stopped = true;
            routinesDirty_ = true;
        }
    if (passDepth_ == 0) CompactRoutines();
}

void Scene::StopRoutinesOf(const Component* owner) {
    for (auto& e : routines_)
        if (e->owner == owner && !e->stopped) {
            e->stopped = true;
            routinesDirty_ = true;
        }
    if (passDepth_ == 0) CompactRoutines();
}

void Scene::CompactRoutines() {
    if (!routinesDirty_) return;
    // Never destroy a frame that is executing; it is collected after it suspends.
    std::vector<std::unique_ptr<RoutineEntry>> keep;
    keep.reserve(routines_.size());
    bool anyRunning = false;
    for (auto& e : routines_) {
        if (e->stopped && !e->running) {
            e->handle.destroy();
        } else {
            // Stopped entries that are still executing keep the dirty flag set, so a later call
            // collects them.
            anyRunning |= e->stopped;
            keep.push_back(std::move(e));
        }
    }
    routines_.swap(keep);
    routinesDirty_ = anyRunning;
}

int64_t Scene::routineCount() const {
    int64_t n = 0;
    for (auto& e : routines_)
        if (!e->stopped) n++;
    return n;
}

void Scene::ResumeRoutines(WaitKind kind) {
    passDepth_++;
    // The count is fixed up front: routines started during this round have already run to their
    // first wait and are not resumed again in it.
    size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineEntry* e = routines_[i].get();
        if (e->stopped || e->running) continue;
        const RoutineState& st = e->handle.promise().state;
        if (st.wait != kind) continue;
        bool due = false;
        switch (kind) {
            // A wait begun in frame 10 is due from frame 11 on, however often this is called
            // within frame 10.
            case WaitKind::NextFrame: due = Time::frameCount() > st.startFrame; break;
            case WaitKind::Seconds: due = WaitReached(st.startFrame, st.startTime, st.seconds); break;
            case WaitKind::EndOfFrame: due = true; break;
            case WaitKind::None: break;
        }
        if (due) ResumeEntry(i);
    }
    passDepth_--;
    CompactRoutines();
}

// ---- destruction ----

void Scene::ProcessDestroyQueue() {
    if (destroyQueue_.empty()) return;
    // The queue is emptied first, so destructions requested by the callbacks below wait for the
    // next call, as do entries whose delay has not passed.
    std::vector<PendingDestroy> queue;
    queue.swap(destroyQueue_);
    std::vector<GameObject*> due;
    for (auto& d : queue) {
        // The id is compared too, since a new object may occupy the address of a freed one.
        if (!IsAlive(d.obj) || d.obj->id() != d.id) continue;
        if (d.delay > 0 && !WaitReached(d.requestFrame, d.requestTime, d.delay)) {
            destroyQueue_.push_back(d);
            continue;
        }
        ForgetSubtree(d.obj);  // a later entry for a child of this object is no longer alive
        due.push_back(d.obj);
    }
    if (due.empty()) return;
    // One sweep of the component lists for every object that ends this frame.
    SweepDestroyed();
    for (GameObject* obj : due) obj->DetachFromParent().reset();
}

// Marks and notifies without freeing anything. On one object all OnDisable calls precede the first
// OnDestroy, and children follow their parent. The flags make a second visit harmless: a child
// queued ahead of its parent is reached again through the parent but gets no second callback.
void Scene::ForgetSubtree(GameObject* obj) {
    obj->destroyed_ = true;
    obj->Touch();
    for (auto& c : obj->components_) {
        StopRoutinesOf(c.get());
        if (c->notifiedEnabled_) {
            c->notifiedEnabled_ = false;
            c->OnDisable();
        }
    }
    for (auto& c : obj->components_) {
        // A component that never awoke gets no OnDestroy, but is still marked for the sweep.
        if (c->awoken_ && !c->destroyed_) c->OnDestroy();
        c->destroyed_ = true;
    }
    for (auto& ch : obj->children_) ForgetSubtree(ch.get());
}

// Must run before the objects are freed, as it reads the mark from the components themselves.
void Scene::SweepDestroyed() {
    auto gone = [](Component* c) { return c->destroyed_; };
    comps_.erase(std::remove_if(comps_.begin(), comps_.end(), gone), comps_.end());
    pendingComps_.erase(std::remove_if(pendingComps_.begin(), pendingComps_.end(), gone), pendingComps_.end());
    pendingStarts_.erase(std::remove_if(pendingStarts_.begin(), pendingStarts_.end(), gone), pendingStarts_.end());
    CompactRoutines();
}

void Scene::DestroyNow(GameObject* obj) {
    ForgetSubtree(obj);
    SweepDestroyed();
    obj->DetachFromParent().reset();
}

void Scene::Clear() {
    destroyQueue_.clear();
    while (!roots_.empty()) DestroyNow(roots_.back().get());
    while (!templates_.empty()) {
        GameObject* t = templates_.back().get();
        ForgetSubtree(t);
        templates_.pop_back();
    }
    // Templates were freed without a sweep, so the lists are emptied whole, dropping pointers to
    // their components.
    comps_.clear();
    pendingComps_.clear();
    pendingStarts_.clear();
    for (auto& e : routines_)
        if (!e->running) e->handle.destroy();
    routines_.clear();
    buildDepth_ = 0;
}

}  // namespace engine
