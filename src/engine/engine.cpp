/*
 * Drives the game from real time down to component callbacks. RunFrame asks TicksDue how many
 * ticks are owed, runs that many times the speed in logical frames, then waits for the next tick.
 * A logical frame advances the clock, runs the fixed steps due, then the frame callbacks, and ends
 * with a pending scene change. Game time is computed from the frame and step counters rather than
 * summed from deltas, so rounding does not build up. Init has to come before RunFrame, which
 * throws without a backend.
 */
#include "engine/engine.h"

#include <cmath>
#include <stdexcept>

#include "engine/application.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/ui/event_system.h"

namespace engine {

float Time::realtimeSinceStartup() {
    Engine& e = Engine::Get();
    return e.initialized() ? static_cast<float>(e.backend().RealTime()) : 0.0f;
}

bool WaitReached(int64_t startFrame, double /*startTime*/, float seconds) {
    // Frames elapsed against the delay in frames. A float delay meant as a whole number of frames
    // (0.3f is 18.0000007 frames at 60) counts as that number.
    double elapsed = static_cast<double>(Time::frameCount() - startFrame);
    return elapsed >= static_cast<double>(seconds) * static_cast<double>(Engine::Get().frameRate()) - 1e-4;
}

Engine& Engine::Get() {
    static Engine e;
    return e;
}

void Engine::Init(std::unique_ptr<Backend> backend, int fps, float fixedStep) {
    backend_ = std::move(backend);
    SetCurrentAudio(&backend_->audio());
    SetFrameRate(fps);
    SetFixedStep(fixedStep);
    speed_ = 1;
    frame_ = 0;
    fixedSteps_ = 0;
    anchorFrame_ = anchorSchedule_ = anchorSteps_ = 0;
    gameTime_ = 0;
    // Negative means no tick is scheduled yet; TicksDue then starts counting from the current real
    // time.
    nextTick_ = -1;
    lastPresented_ = -1;
    // Uses the fps_ set above, where a rate of zero or less has already become 60.
    presentedSeconds_ = 1.0 / static_cast<double>(fps_);
    quitDone_ = false;
    Time::frameCount_ = 0;
    Time::fixedStepCount_ = 0;
    Time::timeExact_ = 0;
    Time::unscaledTimeExact_ = 0;
    Time::fixedTimeExact_ = 0;
    Application::ClearQuit();
    Input::state() = InputState{};  // nothing held over from a previous run
}

void Engine::Shutdown() {
    // The scene goes first, while the backend and its audio still exist for teardown code to
    // reach. Registered scenes stay for a later Init.
    Scene::Current().Clear();
    EventSystem::Reset();
    SetCurrentAudio(nullptr);
    backend_.reset();
    sceneName_.clear();
    pendingScene_.clear();
}

void Engine::SetFrameRate(int fps) {
    if (fps <= 0) fps = 60;
    fps_ = fps;
    Application::targetFrameRate = fps;
}

void Engine::SetSpeed(int logicalFramesPerTick) {
    speed_ = logicalFramesPerTick < 1 ? 1 : logicalFramesPerTick > kMaxSpeed ? kMaxSpeed : logicalFramesPerTick;
}

void Engine::AlignFixedSteps(int64_t scheduleFrame) {
    anchorFrame_ = frame_;
    anchorSchedule_ = scheduleFrame;
    anchorSteps_ = fixedSteps_;
}

void Engine::SetFixedStep(float seconds) {
    fixedStep_ = seconds;
    Time::fixedDeltaTime_ = seconds;
}

void Engine::RegisterScene(const std::string& name, std::function<void()> build) { scenes_[name] = std::move(build); }

// Keeps just the name, so a second call in the same frame replaces the first; an empty name counts
// as no request.
void Engine::LoadScene(const std::string& name) { pendingScene_ = name; }

void Engine::LoadSceneNow(const std::string& name) {
    auto it = scenes_.find(name);
    // Thrown before anything is cleared, so an unknown name leaves the current scene standing.
    if (it == scenes_.end()) throw std::runtime_error("no scene named \"" + name + "\"");
    Scene& scene = Scene::Current();
    scene.Clear();
    EventSystem::Reset();
    sceneName_ = name;
    scene.BeginBuild();
    it->second();
    scene.EndBuild();
}

int64_t Engine::FixedStepsThrough(int64_t frame, int fps, float fixedStep) {
    // Whole microseconds keep the schedule in exact integers: 0.02f is slightly under 0.02 but
    // rounds to 20000. At 60 fps, frames 1 to 6 then give 0, 1, 2, 3, 4 and 5 steps in total.
    auto micros = static_cast<int64_t>(std::llround(static_cast<double>(fixedStep) * 1e6));
    if (micros <= 0) return 0;
    return (frame * 1000000) / (static_cast<int64_t>(fps) * micros);
}

void Engine::AdvanceClock() {
    frame_++;
    Time::frameCount_ = frame_;
    gameTime_ = static_cast<double>(frame_) / static_cast<double>(fps_);
    Time::deltaTime_ = 1.0f / static_cast<float>(fps_);
    Time::unscaledDeltaTime_ = static_cast<float>(presentedSeconds_);
}

int Engine::TicksDue() {
    const double period = 1.0 / static_cast<double>(fps_);
    double now = backend_->RealTime();
    presentedSeconds_ = lastPresented_ < 0 ? period : now - lastPresented_;
    if (!backend_->realTime()) {
        presentedSeconds_ = period;
        // Paced at the frame rate when the driver waits at all; a late frame is not made up.
        nextTick_ = nextTick_ < 0 || now - nextTick_ > period ? now + period : nextTick_ + period;
        return 1;
    }
    if (nextTick_ < 0) nextTick_ = now;
    int ticks = 0;
    // At 60 fps, 40 ms after the due time, the ticks due at 0, 16.7 and 33.3 ms run, and the next
    // is set for 50 ms.
    while (ticks < kMaxCatchUpTicks && nextTick_ <= now) {
        ticks++;
        nextTick_ += period;
    }
    if (nextTick_ <= now) nextTick_ = now + period;  // further behind than the cap: slow down
    return ticks;
}

bool Engine::RunFrame() {
    if (!backend_) throw std::logic_error("Engine::RunFrame before Init");
    int ticks = TicksDue();
    // A call with nothing due leaves this mark alone, so the next measured duration still reaches
    // back to the last frame that ran.
    if (ticks > 0) lastPresented_ = backend_->RealTime();
    // The speed is read again after every logical frame: a change takes effect at once.
    for (int done = 0; done < ticks * speed_; ++done) {
        // Asked after the frame's callbacks: if they raise the speed from 1 to 2, another logical
        // frame follows and the drawing moves to that one.
        auto last = [&] { return done + 1 >= ticks * speed_; };
        if (!RunLogicalFrame(done == 0, last)) return false;
    }
    backend_->WaitUntil(nextTick_);
    if (Application::quitRequested()) {
        QuitNow();
        return false;
    }
    return true;
}

template <class Draw>
bool Engine::RunLogicalFrame(bool poll, Draw&& draw) {
    Scene& scene = Scene::Current();
    AdvanceClock();

    InputState& in = Input::state();
    in.BeginFrame();
    if (poll) {
        AppEvents ev;
        backend_->PollInput(in, ev);
        if (ev.paused) SendPause(true);
        if (ev.resumed) SendPause(false);
        if (ev.quit) {
            QuitNow();
            return false;
        }
    }

    // Fixed steps due before this frame's frame callbacks.
    int64_t target = anchorSteps_ + FixedStepsThrough(frame_ - anchorFrame_ + anchorSchedule_, fps_, fixedStep_) -
                     FixedStepsThrough(anchorSchedule_, fps_, fixedStep_);
    // Aligned to schedule frame 3, the next logical frame is schedule frame 4; at 60 fps and 0.02
    // s that makes 3 - 2 = 1 step due.
    while (fixedSteps_ < target) {
        fixedSteps_++;
        Time::fixedStepCount_ = fixedSteps_;
        Time::fixedTimeExact_ = static_cast<double>(fixedSteps_) * static_cast<double>(fixedStep_);
        Time::timeExact_ = Time::fixedTimeExact_;
        Time::inFixedStep_ = true;
        scene.RunFixedUpdate();
        Time::inFixedStep_ = false;
    }
    // Back from step time to frame time; otherwise the callbacks below would see the time of the
    // last fixed step.
    Time::timeExact_ = gameTime_;
    Time::unscaledTimeExact_ = gameTime_;

    EventSystem::Process();
    scene.RunUpdate();
    scene.ResumeRoutines(WaitKind::NextFrame);
    scene.ResumeRoutines(WaitKind::Seconds);
    scene.RunLateUpdate();
    if (draw()) backend_->Present();
    scene.ResumeRoutines(WaitKind::EndOfFrame);
    scene.ProcessDestroyQueue();

    if (!pendingScene_.empty()) {
        std::string name;
        // Emptied before the build, so a LoadScene called while building is kept for the next
        // logical frame.
        name.swap(pendingScene_);
        LoadSceneNow(name);
    }
    if (Application::quitRequested()) {
        QuitNow();
        return false;
    }
    return true;
}

void Engine::QuitNow() {
    if (quitDone_) return;
    // Set before the broadcast, so a QuitNow called from a quit callback returns at once.
    quitDone_ = true;
    Scene::Current().BroadcastApplicationQuit();
}

void Engine::SendPause(bool paused) { Scene::Current().BroadcastApplicationPause(paused); }

}  // namespace engine
