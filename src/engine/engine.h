#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/backend/backend.h"

namespace engine {

// The frame loop. See component.h for the order of callbacks inside one frame.
//
// Every driver runs the same exact clock: logical frames of 1/fps seconds of game time, logical
// frame k running FixedStepsThrough(k) - FixedStepsThrough(k - 1) fixed steps. A presented frame
// (one poll of the driver's input, one drawing) runs `speed` logical frames per tick. A real-time
// driver (the window the player plays in) runs the ticks the real clock has reached since the
// last presented frame: a late frame first runs the ones it missed, up to kMaxCatchUpTicks, and
// beyond that the game slows down rather than skipping. A stepped driver (headless, scripted)
// runs exactly one tick per presented frame. So what happens in the game never depends on the
// machine's timing.
class Engine {
public:
    static Engine& Get();

    void Init(std::unique_ptr<Backend> backend, int fps = 60, float fixedStep = 0.02f);
    void Shutdown();
    Backend& backend() { return *backend_; }
    bool initialized() const { return backend_ != nullptr; }

    // Logical frames per second of game time.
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

    // One presented frame (see above); false once the application should stop.
    bool RunFrame();
    void RunFrames(int n) {
        for (int i = 0; i < n; ++i) RunFrame();
    }
    // Logical frames per tick (battle speed); 1 to kMaxSpeed.
    void SetSpeed(int logicalFramesPerTick);
    int speed() const { return speed_; }
    static constexpr int kMaxSpeed = 8;
    static constexpr int kMaxCatchUpTicks = 4;
    // Real seconds the last presented frame took, from the one before (1/fps on a stepped driver).
    double presentedFrameSeconds() const { return presentedSeconds_; }

    // From the next logical frame on, the fixed steps follow the schedule as if the logical frame
    // just run had been frame `scheduleFrame` of it; the rate stays the same. Lets a run that
    // starts at any frame get the fixed steps of a run that started at a known one.
    void AlignFixedSteps(int64_t scheduleFrame);
    // Quitting: every component hears OnApplicationQuit once.
    void QuitNow();
    bool quitting() const { return quitDone_; }
    // Background and foreground, as the drivers report them.
    void SendPause(bool paused);

    // Fixed steps the exact clock runs before frame k's frame callbacks.
    static int64_t FixedStepsThrough(int64_t frame, int fps, float fixedStep);

private:
    void AdvanceClock();
    // How many ticks this presented frame runs (0: early, nothing is due yet).
    int TicksDue();
    // One logical frame; `poll` takes the driver's input, `draw` asks whether it draws.
    template <class Draw>
    bool RunLogicalFrame(bool poll, Draw&& draw);
    std::unique_ptr<Backend> backend_;
    std::map<std::string, std::function<void()>> scenes_;
    std::string sceneName_;
    std::string pendingScene_;
    int fps_ = 60;
    float fixedStep_ = 0.02f;
    int speed_ = 1;
    int64_t frame_ = 0;
    int64_t fixedSteps_ = 0;
    // The schedule of fixed steps counts from this anchor (AlignFixedSteps).
    int64_t anchorFrame_ = 0, anchorSchedule_ = 0, anchorSteps_ = 0;
    double gameTime_ = 0;
    double nextTick_ = -1;      // real time the next tick is due at
    double lastPresented_ = -1;  // real time of the last presented frame
    double presentedSeconds_ = 0;
    bool quitDone_ = false;
};

}  // namespace engine
