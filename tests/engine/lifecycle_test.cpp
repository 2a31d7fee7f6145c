/*
 * Pins down when the engine calls components, resumes routines, steps its clock and destroys
 * objects. Components defined here append a short text to one shared log as their callbacks run,
 * and the tests advance the engine with Frames() and compare the log with the exact sequence
 * expected. The fixture points g_log at its own vector for the length of a test, so these
 * components depend on that setup. Timing expectations rest on a headless clock of 60 frames per
 * second with fixed steps of 0.02 s, and the last test checks the scene's component order against
 * a simple model.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/routine.h"
#include "engine/time.h"
#include "engine_fixture.h"

using engine::GameObject;

namespace {
// Points at the running fixture's log and is null otherwise. Recorder checks for null before
// writing; RoutineUser and LateLogger do not, so they may only run inside a LifecycleTest.
std::vector<std::string>* g_log = nullptr;

// Writes every callback it receives as "tag:callback", for example "A:Update". The tag is read at
// the time of the call, so callbacks that run before a test sets it are logged with an empty tag.
class Recorder : public engine::Component {
public:
    FL_COMPONENT(Recorder)
    std::string tag;
    // Lets a test leave out fixed steps, which do not occur once per frame.
    bool logFixed = true;
    void Log(const char* what) {
        if (g_log) g_log->push_back(tag + ":" + what);
    }
    void Awake() override { Log("Awake"); }
    void OnEnable() override { Log("OnEnable"); }
    void Start() override { Log("Start"); }
    void FixedUpdate() override {
        if (logFixed) Log("FixedUpdate");
    }
    void Update() override { Log("Update"); }
    void LateUpdate() override { Log("LateUpdate"); }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }
};

// Starts its routine once, from the first Update, so the log shows where each kind of wait resumes
// relative to the rest of the frame.
class RoutineUser : public engine::Component {
public:
    FL_COMPONENT(RoutineUser)
    void Update() override {
        if (!started) {
            // Update runs every frame; without the flag each one would start another routine.
            started = true;
            StartCoroutine(Body());
        }
    }
    engine::Routine Body() {
        g_log->push_back("routine:begin");
        co_await engine::NextFrame{};
        g_log->push_back("routine:afterFrame");
        co_await engine::WaitForEndOfFrame{};
        g_log->push_back("routine:endOfFrame");
    }
    bool started = false;
};

class LateLogger : public engine::Component {
public:
    FL_COMPONENT(LateLogger)
    void LateUpdate() override { g_log->push_back("late"); }
};
}  // namespace

// Connects g_log to a fresh log for each test, on top of the engine setup of EngineTest.
class LifecycleTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        g_log = &log;
    }
    void TearDown() override {
        // The engine is taken down while g_log still points at the living log, so callbacks made
        // during teardown have somewhere to write.
        EngineTest::TearDown();
        g_log = nullptr;
    }
    std::vector<std::string> log;
};

TEST_F(LifecycleTest, FrameOrderOfCallbacks) {
    auto& scene = engine::Scene::Current();
    // Between BeginBuild and EndBuild no Awake or OnEnable runs. That leaves time to set the tags,
    // and it is why "built" comes first in the log.
    scene.BeginBuild();
    auto* a = GameObject::Create("A")->AddComponent<Recorder>();
    a->tag = "A";
    auto* b = GameObject::Create("B")->AddComponent<Recorder>();
    b->tag = "B";
    log.push_back("built");
    scene.EndBuild();
    // Frame 1 has no fixed step at 60 fps / 0.02 s; frame 2 has one.
    Frames(2);
    // Awake and OnEnable run as a pair per component, while the later callbacks go through all
    // components one pass at a time. Start appears once, before the first Update. The fixed step
    // of frame 2 comes before that frame's Update: two frames make 0.033 s, enough for one step of
    // 0.02 s.
    std::vector<std::string> expected = {
        "built", "A:Awake", "A:OnEnable", "B:Awake", "B:OnEnable",
        "A:Start", "B:Start", "A:Update", "B:Update", "A:LateUpdate", "B:LateUpdate",
        "A:FixedUpdate", "B:FixedUpdate", "A:Update", "B:Update", "A:LateUpdate", "B:LateUpdate"};
    EXPECT_EQ(log, expected);
}

TEST_F(LifecycleTest, RoutinesResumeBetweenUpdateAndLateUpdateAndAtEndOfFrame) {
    auto* obj = GameObject::Create("R");
    obj->AddComponent<RoutineUser>();
    obj->AddComponent<LateLogger>();
    Frames(2);
    // The routine runs up to its first wait inside StartCoroutine, so "routine:begin" precedes the
    // first "late". In frame 2 it resumes before LateUpdate, and the wait for the end of the frame
    // finishes after it, still in the same frame.
    std::vector<std::string> expected = {"routine:begin", "late", "routine:afterFrame", "late", "routine:endOfFrame"};
    EXPECT_EQ(log, expected);
}

TEST_F(LifecycleTest, DeactivationDisablesSubtreeAndReactivationDoesNotAwakeAgain) {
    auto* parent = GameObject::Create("P");
    auto* child = GameObject::Create("C", parent);
    auto* r = child->AddComponent<Recorder>();
    r->tag = "C";
    // Drops the Awake and OnEnable of creation, so a second Awake would show up in the comparison.
    log.clear();
    parent->SetActive(false);
    // The child keeps its own flag while the parent is off, which is how it becomes active again
    // without being switched on itself.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    parent->SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"C:OnDisable", "C:OnEnable"}));
}

TEST_F(LifecycleTest, ObjectCreatedInactiveWakesOnFirstActivation) {
    auto& scene = engine::Scene::Current();
    scene.BeginBuild();
    auto* o = GameObject::Create("Late");
    // Switched off before the component is added, so the component never sees an active object
    // during the build.
    o->SetActive(false);
    auto* r = o->AddComponent<Recorder>();
    r->tag = "L";
    scene.EndBuild();
    Frames(1);
    EXPECT_TRUE(log.empty());
    // Both callbacks run within SetActive itself; no frame is needed in between.
    o->SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"L:Awake", "L:OnEnable"}));
}

TEST_F(LifecycleTest, ClockRunsTheFixedStepPattern) {
    auto* r = GameObject::Create("Clock")->AddComponent<Recorder>();
    r->tag = "x";
    EXPECT_EQ(engine::Time::fixedDeltaTime(), 0.02f);
    int64_t prev = 0;
    for (int k = 1; k <= 120; ++k) {
        log.clear();
        Frames(1);
        int fixed = 0;
        for (auto& l : log) fixed += l == "x:FixedUpdate";
        // A frame of 1/60 s holds 5/6 of a fixed step, so 5k/6 rounded down steps are due after k
        // frames, and the difference is what frame k runs. Frame 1 gives 0 - 0 = 0, frame 2 gives
        // 1 - 0 = 1 and frame 7 gives 5 - 5 = 0: one frame in six has no step.
        int expected = (5 * k) / 6 - (5 * (k - 1)) / 6;
        ASSERT_EQ(fixed, expected) << "frame " << k;
        EXPECT_EQ(engine::Time::frameCount(), k);
        EXPECT_EQ(engine::Time::fixedStepCount(), prev + expected);
        prev = engine::Time::fixedStepCount();
    }
    // 120 frames times 5/6 is exactly 100, so no step was lost or added by rounding over the two
    // seconds.
    EXPECT_EQ(prev, 100);
}

TEST_F(LifecycleTest, WaitForSecondsIsExactOnTheHeadlessClock) {
    struct Waiter : engine::Component {
        FL_COMPONENT(Waiter)
        std::vector<int64_t>* frames = nullptr;
        // Start waits for the first frame, by which time the test has set the frames pointer.
        void Start() override { StartCoroutine(Run()); }
        engine::Routine Run() {
            engine::WaitForSeconds w(0.5f);  // made once, reused
            for (;;) {
                frames->push_back(engine::Time::frameCount());
                co_await w;
            }
        }
    };
    std::vector<int64_t> frames;
    auto* w = GameObject::Create("W")->AddComponent<Waiter>();
    w->frames = &frames;
    Frames(100);
    // Half a second is 30 frames at 60 per second, so the routine runs in frame 1 and every 30th
    // frame after it. Drift in the clock or in the reused wait object would shift the later
    // numbers.
    EXPECT_EQ(frames, (std::vector<int64_t>{1, 31, 61, 91}));
    // Deactivating the owner stops the routine for good.
    w->gameObject()->SetActive(false);
    w->gameObject()->SetActive(true);
    // A routine still alive would have resumed in frames 121 and 151, and a second Start would
    // have added an entry as well.
    Frames(60);
    EXPECT_EQ(frames.size(), 4u);
}

TEST_F(LifecycleTest, DestroyIsDeferredAndDelayedByGameTime) {
    auto* now = GameObject::Create("Now");
    auto* later = GameObject::Create("Later");
    auto* r = later->AddComponent<Recorder>();
    r->tag = "L";
    r->logFixed = false;
    Frames(1);
    log.clear();
    engine::Destroy(now);
    EXPECT_TRUE(engine::IsAlive(now));  // still there until the frame ends
    // 6 fixed steps of 0.02: 0.12 s = 7.2 frames, so the 8th frame end after the request.
    engine::Destroy(later, 6 * engine::Time::fixedUnscaledDeltaTime());
    Frames(1);
    EXPECT_FALSE(engine::IsAlive(now));
    // One frame has already run since the request. The limit of 20 keeps the loop from hanging if
    // the object is never destroyed.
    int frames = 1;
    while (engine::IsAlive(later) && frames < 20) {
        Frames(1);
        frames++;
    }
    EXPECT_EQ(frames, 8);
    EXPECT_EQ(log.back(), "L:OnDestroy");
}

TEST_F(LifecycleTest, CallbacksFollowExecutionOrderThenCreationOrder) {
    struct Ordered : Recorder {
        FL_COMPONENT(Ordered)
        int order = 0;
        int ExecutionOrder() const override { return order; }
    };
    // The components are created in the reverse of their execution order, so creation order alone
    // would put o20 first.
    auto* late = GameObject::Create("A")->AddComponent<Ordered>();
    late->tag = "o20";
    late->order = 20;
    auto* mid = GameObject::Create("B")->AddComponent<Ordered>();
    mid->tag = "o10";
    mid->order = 10;
    auto* first = GameObject::Create("C")->AddComponent<Ordered>();
    first->tag = "o0";
    Frames(2);
    log.clear();
    Frames(1);  // frame 3: one fixed step
    std::vector<std::string> fixed;
    for (auto& l : log)
        if (l.find("FixedUpdate") != std::string::npos) fixed.push_back(l);
    EXPECT_EQ(fixed, (std::vector<std::string>{"o0:FixedUpdate", "o10:FixedUpdate", "o20:FixedUpdate"}));
}

namespace {

// The execution order is fixed per class, as the scene expects of every component.
template <int N>
struct Ranked : engine::Component {
    FL_COMPONENT(Ranked)
    int ExecutionOrder() const override { return N; }
};

// Turns a run-time number into one of the classes, since the order is a template argument. The
// orders 0 to 2 have a case each, and anything else, in practice -1, takes the default.
engine::Component* AddRanked(GameObject* obj, int order) {
    switch (order) {
        case 0: return obj->AddComponent<Ranked<0>>();
        case 1: return obj->AddComponent<Ranked<1>>();
        case 2: return obj->AddComponent<Ranked<2>>();
        default: return obj->AddComponent<Ranked<-1>>();
    }
}

}  // namespace

// Moving objects to the end, one at a time or several at once, leaves the pass order that of
// components made in the order: everything else, then each moved subtree in turn.
TEST_F(LifecycleTest, MovedObjectsTakeTheirTurnLastWithinTheirExecutionOrder) {
    std::vector<engine::Component*> made;  // creation order, kept as the scene should see it
    std::vector<GameObject*> objects;
    for (int i = 0; i < 12; ++i) {
        // Objects 3, 7 and 11 become children of 2, 6 and 10, so that moving a parent has a
        // subtree to carry along.
        GameObject* obj = GameObject::Create("O" + std::to_string(i), i % 4 == 3 ? objects[i - 1] : nullptr);
        objects.push_back(obj);
        for (int k = 0; k < 1 + i % 3; ++k) {
            // Spreads orders from -1 to 2 over the components, mixing them within an object.
            // Object 2 gets 1, 0 and -1 for k = 0, 1 and 2.
            made.push_back(AddRanked(obj, (i * 7 + k * 3) % 4 - 1));
        }
    }
    // Applies a move to the model list first and then to the scene, so both can be compared
    // afterwards.
    auto move = [&](std::vector<GameObject*> objs) {
        for (GameObject* obj : objs) {
            // The list grows while it is walked, which collects the object, then its children,
            // then theirs. Indexes are used because push_back may move the storage.
            std::vector<GameObject*> subtree{obj};
            for (size_t s = 0; s < subtree.size(); ++s)
                for (int c = 0; c < subtree[s]->childCount(); ++c) subtree.push_back(subtree[s]->GetChild(c));
            for (GameObject* o : subtree)
                for (auto& c : o->components()) {
                    std::erase(made, c.get());
                    made.push_back(c.get());
                }
        }
        // A single object goes through the one-object overload and several through the list
        // overload, so both are tested.
        if (objs.size() == 1) engine::Scene::Current().MoveToEnd(objs[0]);
        else engine::Scene::Current().MoveToEnd(objs);
    };
    auto expected = [&] {
        std::vector<engine::Component*> out = made;
        // The sort has to be stable: components with equal execution order must keep their
        // sequence from made.
        std::stable_sort(out.begin(), out.end(),
                         [](engine::Component* a, engine::Component* b) { return a->ExecutionOrder() < b->ExecutionOrder(); });
        return out;
    };
    auto inScene = [&] {
        std::vector<engine::Component*> out;
        // Components that this test did not make are skipped, as the model knows nothing about
        // them.
        for (engine::Component* c : engine::Scene::Current().components())
            if (std::find(made.begin(), made.end(), c) != made.end()) out.push_back(c);
        return out;
    };
    ASSERT_EQ(inScene(), expected());
    move({objects[2]});
    EXPECT_EQ(inScene(), expected());
    move({objects[6], objects[0], objects[7]});  // 7 is a child of 6: moved again after it
    EXPECT_EQ(inScene(), expected());
    // Object 11 is a child of 10 and is named twice. It moves alone, again with 10 and once more
    // by itself, so it ends up behind 10.
    move({objects[11], objects[10], objects[11]});
    EXPECT_EQ(inScene(), expected());
}
