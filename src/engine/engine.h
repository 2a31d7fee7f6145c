#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/backend/backend.h"

namespace engine {

// The frame loop. See component.h for the order of callbacks inside one frame.
class Engine {
public:
    static Engine& Get();

    void Init(std::unique_ptr<Backend> backend, int fps = 60, float fixedStep = 0.02f);
    void Shutdown();
    Backend& backend() { return *backend_; }
    bool initialized() const { return backend_ != nullptr; }
    // Every frame lasts exactly 1/fps of game time (the headless driver; also before Init).
    bool exactClock() const { return !backend_ || backend_->exactClock(); }

    // On the exact clock this is also the rate of game time per frame.
    void SetFrameRate(int fps);
    int frameRate() const { return fps_; }
    void SetFixedStep(float seconds);

    // Scenes are built in code, by name.
    void RegisterScene(const std::string& name, std::function<void()> build);
    // Unloads the current scene and builds the named one at the end of this frame.
    void LoadScene(const std::string& name);
    // The same, at once (start-up, tests).
    void LoadSceneNow(const std::string& name);
    const std::string& sceneName() const { return sceneName_; }

    // One whole frame; false once the application should stop.
    bool RunFrame();
    void RunFrames(int n) {
        for (int i = 0; i < n; ++i) RunFrame();
    }
    // Quitting: every component hears OnApplicationQuit once.
    void QuitNow();
    bool quitting() const { return quitDone_; }
    // Background and foreground, as the drivers report them.
    void SendPause(bool paused);

    // Fixed steps the exact clock runs before frame k's frame callbacks.
    static int64_t FixedStepsThrough(int64_t frame, int fps, float fixedStep);

private:
    void AdvanceClock();
    std::unique_ptr<Backend> backend_;
    std::map<std::string, std::function<void()>> scenes_;
    std::string sceneName_;
    std::string pendingScene_;
    int fps_ = 60;
    float fixedStep_ = 0.02f;
    int64_t frame_ = 0;
    int64_t fixedSteps_ = 0;
    double lastReal_ = 0;
    double gameTime_ = 0;
    bool quitDone_ = false;
};

}  // namespace engine
