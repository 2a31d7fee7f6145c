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

bool WaitReached(int64_t startFrame, double startTime, float seconds) {
    Engine& e = Engine::Get();
    if (e.exactClock()) {
        // Frames elapsed against the delay in frames. A float delay meant as a whole number of
        // frames (0.3f is 18.0000007 frames at 60) counts as that number.
        double elapsed = static_cast<double>(Time::frameCount() - startFrame);
        return elapsed >= static_cast<double>(seconds) * static_cast<double>(e.frameRate()) - 1e-4;
    }
    return Time::timeExact() - startTime >= static_cast<double>(seconds);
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
    frame_ = 0;
    fixedSteps_ = 0;
    gameTime_ = 0;
    quitDone_ = false;
    lastReal_ = backend_->RealTime();
    Time::frameCount_ = 0;
    Time::fixedStepCount_ = 0;
    Time::timeExact_ = 0;
    Time::unscaledTimeExact_ = 0;
    Time::fixedTimeExact_ = 0;
    Application::ClearQuit();
    Input::state() = InputState{};  // nothing held over from a previous run
}

void Engine::Shutdown() {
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

void Engine::SetFixedStep(float seconds) {
    fixedStep_ = seconds;
    Time::fixedDeltaTime_ = seconds;
}

void Engine::RegisterScene(const std::string& name, std::function<void()> build) { scenes_[name] = std::move(build); }

void Engine::LoadScene(const std::string& name) { pendingScene_ = name; }

void Engine::LoadSceneNow(const std::string& name) {
    auto it = scenes_.find(name);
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
    auto micros = static_cast<int64_t>(std::llround(static_cast<double>(fixedStep) * 1e6));
    if (micros <= 0) return 0;
    return (frame * 1000000) / (static_cast<int64_t>(fps) * micros);
}

void Engine::AdvanceClock() {
    frame_++;
    Time::frameCount_ = frame_;
    if (exactClock()) {
        gameTime_ = static_cast<double>(frame_) / static_cast<double>(fps_);
        Time::deltaTime_ = 1.0f / static_cast<float>(fps_);
    } else {
        double now = backend_->RealTime();
        double dt = now - lastReal_;
        lastReal_ = now;
        if (dt > 1.0 / 3.0) dt = 1.0 / 3.0;  // a stall does not fast-forward the battle
        if (dt < 0) dt = 0;
        gameTime_ += dt;
        Time::deltaTime_ = static_cast<float>(dt);
    }
    Time::unscaledDeltaTime_ = Time::deltaTime_;
}

bool Engine::RunFrame() {
    if (!backend_) throw std::logic_error("Engine::RunFrame before Init");
    Scene& scene = Scene::Current();
    AdvanceClock();

    InputState& in = Input::state();
    in.BeginFrame();
    AppEvents ev;
    backend_->PollInput(in, ev);
    if (ev.paused) SendPause(true);
    if (ev.resumed) SendPause(false);
    if (ev.quit) {
        QuitNow();
        return false;
    }

    // Fixed steps due before this frame's frame callbacks.
    int64_t target;
    if (exactClock()) {
        target = FixedStepsThrough(frame_, fps_, fixedStep_);
    } else {
        target = fixedSteps_;
        while (static_cast<double>(target + 1) * fixedStep_ <= gameTime_ + 1e-9) target++;
    }
    while (fixedSteps_ < target) {
        fixedSteps_++;
        Time::fixedStepCount_ = fixedSteps_;
        Time::fixedTimeExact_ = static_cast<double>(fixedSteps_) * static_cast<double>(fixedStep_);
        Time::timeExact_ = Time::fixedTimeExact_;
        Time::inFixedStep_ = true;
        scene.RunFixedUpdate();
        Time::inFixedStep_ = false;
    }
    Time::timeExact_ = gameTime_;
    Time::unscaledTimeExact_ = gameTime_;

    EventSystem::Process();
    scene.RunUpdate();
    scene.ResumeRoutines(WaitKind::NextFrame);
    scene.ResumeRoutines(WaitKind::Seconds);
    scene.RunLateUpdate();
    backend_->Present();
    scene.ResumeRoutines(WaitKind::EndOfFrame);
    scene.ProcessDestroyQueue();

    if (!pendingScene_.empty()) {
        std::string name;
        name.swap(pendingScene_);
        LoadSceneNow(name);
    }
    backend_->Pace(fps_);
    if (Application::quitRequested()) {
        QuitNow();
        return false;
    }
    return true;
}

void Engine::QuitNow() {
    if (quitDone_) return;
    quitDone_ = true;
    Scene::Current().BroadcastApplicationQuit();
}

void Engine::SendPause(bool paused) { Scene::Current().BroadcastApplicationPause(paused); }

}  // namespace engine
