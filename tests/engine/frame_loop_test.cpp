// The one clock of every driver: presented frames run whole logical frames with their exact fixed
// steps; a real-time driver catches up the frames it missed, up to a cap, and then slows down;
// speed multiplies logical frames, never their steps; the schedule of steps can be re-anchored.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/backend/backend.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/time.h"

namespace {

// A driver whose real clock the test sets; it counts drawings and sees the pointer pressed once.
class ClockBackend : public engine::Backend {
public:
    bool realTime() const override { return realTimeDriver; }
    double RealTime() override { return now; }
    void PollInput(engine::InputState& input, engine::AppEvents&) override {
        ++polls;
        if (pressNext) input.Press({10, 10});
        pressNext = false;
    }
    void Present() override { ++draws; }
    void WaitUntil(double seconds) override { waitedUntil = seconds; }
    engine::AudioDevice& audio() override { return audio_; }
    bool CapturePng(const engine::Rect&, const std::string&, std::string*) override { return false; }

    bool realTimeDriver = true;
    double now = 0;
    double waitedUntil = -1;
    int polls = 0, draws = 0;
    bool pressNext = false;

private:
    engine::RecordingAudioDevice audio_;
};

// Counts the logical frames, their fixed steps and the frames that saw the pointer go down.
class Counter : public engine::Component {
public:
    FL_COMPONENT(Counter)
    void FixedUpdate() override { ++steps; }
    void Update() override {
        stepsPerFrame.push_back(steps - stepsBefore);
        stepsBefore = steps;
        if (engine::Input::GetMouseButtonDown(0)) ++downs;
    }
    int steps = 0, stepsBefore = 0, downs = 0;
    std::vector<int> stepsPerFrame;
};

class FrameLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetQuiet(true);
        auto b = std::make_unique<ClockBackend>();
        backend = b.get();
        engine::Engine::Get().Init(std::move(b));
        counter = engine::GameObject::Create("Counter")->AddComponent<Counter>();
    }
    void TearDown() override {
        engine::Engine::Get().Shutdown();
        engine::Log::SetQuiet(false);
    }
    // The presented frame at real time t.
    void PresentAt(double t) {
        backend->now = t;
        engine::Engine::Get().RunFrame();
    }
    static int StepsOfScheduleFrame(int64_t k) {
        return static_cast<int>(engine::Engine::FixedStepsThrough(k, 60, 0.02f) -
                                engine::Engine::FixedStepsThrough(k - 1, 60, 0.02f));
    }
    std::vector<int> Schedule(int64_t from, int64_t to) {
        std::vector<int> out;
        for (int64_t k = from; k <= to; ++k) out.push_back(StepsOfScheduleFrame(k));
        return out;
    }

    ClockBackend* backend = nullptr;
    Counter* counter = nullptr;
};

constexpr double kTick = 1.0 / 60.0;

TEST_F(FrameLoopTest, OnTimeFramesRunOneLogicalFrameEachWithTheExactSteps) {
    for (int i = 0; i < 12; ++i) PresentAt(i * kTick);
    EXPECT_EQ(engine::Time::frameCount(), 12);
    EXPECT_EQ(counter->stepsPerFrame, Schedule(1, 12));
    EXPECT_EQ(backend->draws, 12);
    EXPECT_EQ(engine::Time::deltaTime(), 1.0f / 60.0f);
    // The driver is asked to wait for the next tick.
    EXPECT_DOUBLE_EQ(backend->waitedUntil, 12 * kTick);
}

TEST_F(FrameLoopTest, ALateFrameRunsTheMissedFramesFirstAndDrawsOnce) {
    PresentAt(0);
    PresentAt(3.5 * kTick);  // ticks 1, 2 and 3 are due
    EXPECT_EQ(engine::Time::frameCount(), 4);
    EXPECT_EQ(counter->stepsPerFrame, Schedule(1, 4));
    EXPECT_EQ(backend->draws, 2);
    EXPECT_EQ(backend->polls, 2);
    PresentAt(4 * kTick);
    EXPECT_EQ(engine::Time::frameCount(), 5);
}

TEST_F(FrameLoopTest, BeyondTheCapTheGameSlowsDownInsteadOfSkipping) {
    PresentAt(0);
    PresentAt(1.0);  // 60 ticks late
    EXPECT_EQ(engine::Time::frameCount(), 1 + engine::Engine::kMaxCatchUpTicks);
    // The schedule starts again from now: the next tick is one period later, not 55 ticks due.
    PresentAt(1.0 + kTick);
    EXPECT_EQ(engine::Time::frameCount(), 2 + engine::Engine::kMaxCatchUpTicks);
    EXPECT_EQ(counter->stepsPerFrame, Schedule(1, 2 + engine::Engine::kMaxCatchUpTicks));
}

TEST_F(FrameLoopTest, AnEarlyFrameRunsAndDrawsNothing) {
    PresentAt(0);
    PresentAt(0.5 * kTick);
    EXPECT_EQ(engine::Time::frameCount(), 1);
    EXPECT_EQ(backend->draws, 1);
}

TEST_F(FrameLoopTest, SpeedRunsWholeLogicalFramesAndInputReachesTheFirstOnly) {
    engine::Engine::Get().SetSpeed(4);
    backend->pressNext = true;
    for (int i = 0; i < 6; ++i) PresentAt(i * kTick);
    EXPECT_EQ(engine::Time::frameCount(), 24);
    EXPECT_EQ(counter->stepsPerFrame, Schedule(1, 24));
    EXPECT_EQ(engine::Time::fixedStepCount(), 20);
    EXPECT_EQ(backend->draws, 6);
    EXPECT_EQ(counter->downs, 1);
}

TEST_F(FrameLoopTest, ASteppedDriverRunsOneTickWhateverTheTime) {
    backend->realTimeDriver = false;
    engine::Engine::Get().SetSpeed(2);
    PresentAt(0);
    PresentAt(10);  // very late: still one tick
    PresentAt(10);  // early: still one tick
    EXPECT_EQ(engine::Time::frameCount(), 6);
    EXPECT_EQ(engine::Time::unscaledDeltaTime(), 1.0f / 60.0f);
}

TEST_F(FrameLoopTest, AlignedStepsFollowTheScheduleFromTheAnchor) {
    backend->realTimeDriver = false;
    for (int i = 0; i < 7; ++i) PresentAt(0);
    int64_t stepsBefore = engine::Time::fixedStepCount();
    // Frame 7 was just run; from now on the steps are those of schedule frames 3, 4, 5 ...
    engine::Engine::Get().AlignFixedSteps(2);
    counter->stepsPerFrame.clear();
    for (int i = 0; i < 12; ++i) PresentAt(0);
    EXPECT_EQ(counter->stepsPerFrame, Schedule(3, 14));
    EXPECT_EQ(engine::Time::fixedStepCount() - stepsBefore,
              engine::Engine::FixedStepsThrough(14, 60, 0.02f) - engine::Engine::FixedStepsThrough(2, 60, 0.02f));
}

}  // namespace
