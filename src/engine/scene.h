#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <span>
#include <vector>

#include "engine/game_object.h"
#include "engine/routine.h"

namespace engine {

// Owns the live objects, the templates, the component passes, the routines and the deferred
// destruction of one loaded scene. The frame loop that drives it is Engine.
class Scene {
public:
    static Scene& Current();

    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
    // Root by name, or a path from a root ("Main/UI/Play"); live objects only.
    GameObject* FindPath(std::string_view path) const;
    // Every live object, hierarchy order.
    std::vector<GameObject*> AllObjects() const;

    // While a build is open, objects get no Awake/OnEnable; closing the outermost build wakes
    // every object active in the hierarchy, in hierarchy order. Lets a scene be built in code with
    // its fields configured before the creation steps read them.
    void BeginBuild();
    void EndBuild();
    bool building() const { return buildDepth_ > 0; }
    // Closes a build that made only `subtree`, waking just that subtree.
    void EndBuildOf(GameObject* subtree);

    // Destroys every live object and template (scene unload).
    void Clear();

    // Frame loop hooks (Engine).
    void RunFixedUpdate();
    void RunUpdate();
    void RunLateUpdate();
    void ResumeRoutines(WaitKind kind);
    void ProcessDestroyQueue();
    void BroadcastApplicationPause(bool paused);
    void BroadcastApplicationQuit();

    // The components of `obj` and its subtree take their turn in every pass after all others of
    // their execution order, as if created now (hierarchy order, then component order).
    void MoveToEnd(GameObject* obj);
    // The same for each in turn, the update order worked out once for all of them.
    void MoveToEnd(std::span<GameObject* const> objs);

    // Components registered with the scene, in pass order.
    const std::vector<Component*>& components() const { return comps_; }
    int64_t routineCount() const;

private:
    friend class GameObject;
    friend class Component;
    friend void Destroy(GameObject*, float);
    friend bool IsAlive(const GameObject*);

    struct RoutineEntry {
        RoutineHandle id = 0;
        Routine::Handle handle;
        Component* owner = nullptr;
        bool running = false;
        bool stopped = false;
    };
    struct PendingDestroy {
        GameObject* obj;
        uint64_t id;
        int64_t requestFrame;
        double requestTime;
        float delay;
    };

    // The order of every callback pass: execution order, then creation order.
    static bool PassOrder(const Component* a, const Component* b);
    void Register(Component* c);
    // Into comps_ at its place in pass order.
    void Insert(Component* c);
    void EnqueueStart(Component* c);
    // Called right after a component's OnEnable.
    void NoteEnabled(Component* c) {
        if (passDepth_ > 0) c->enabledInPass_ = passSerial_;
    }
    void RunStarts();
    void MergePending();
    template <class F>
    void RunPass(uint8_t idleBit, F&& call);
    RoutineHandle StartRoutine(Component* owner, Routine r);
    void StopRoutine(RoutineHandle id);
    void StopRoutinesOf(const Component* owner);
    void ResumeEntry(size_t index);
    void CompactRoutines();
    void DestroyNow(GameObject* obj);
    // Drops destroyed components from the pass lists and collects their routines.
    void SweepDestroyed();
    void ForgetSubtree(GameObject* obj);

    std::vector<std::unique_ptr<GameObject>> roots_;
    std::vector<std::unique_ptr<GameObject>> templates_;
    std::vector<Component*> comps_;
    std::vector<Component*> pendingComps_;
    std::vector<Component*> pendingStarts_;
    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    std::vector<PendingDestroy> destroyQueue_;
    int buildDepth_ = 0;
    int passDepth_ = 0;
    uint64_t passSerial_ = 0;  // numbers the callback passes; 0 before the first
    bool routinesDirty_ = false;
    bool resortComps_ = false;  // MoveToEnd during a pass: sorted when the pass ends
    uint64_t nextSeq_ = 1;
    uint64_t nextObjectId_ = 1;
    RoutineHandle nextRoutine_ = 1;
};

// Whether a wait that began at (frame, time) for `seconds` is over now; exact on the fixed-rate
// headless clock, real-time otherwise.
bool WaitReached(int64_t startFrame, double startTime, float seconds);

}  // namespace engine
