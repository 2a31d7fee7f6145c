#pragma once
#include <memory>
#include <string>

#include <SDL.h>

#include "engine/backend/backend.h"
#include "engine/backend/sdl/gl_frame_sync.h"
#include "engine/backend/sdl/sdl_audio_device.h"
#include "engine/render/scene_painter.h"

namespace engine {

// The SDL2 driver the game plays on: a resizable window letterboxed to the 1280x720 game screen,
// a hardware renderer (software when there is none), mouse and first touch as the pointer, keys
// and typed text, SDL2_mixer audio; frames follow the real clock (Engine catches up when late).
class SdlBackend : public Backend {
public:
    // Opens the window. Throws std::runtime_error with one English sentence when there is no
    // display or no usable font; a missing audio device only makes the game silent.
    SdlBackend();
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    bool realTime() const override { return true; }
    double RealTime() override;
    void PollInput(InputState& input, AppEvents& events) override;
    void Present() override;
    void WaitUntil(double seconds) override;
    AudioDevice& audio() override { return *audio_; }
    bool CapturePng(const Rect& screenRect, const std::string& path, std::string* error) override;

    std::optional<WindowState> windowState() const override;
    bool InjectTouch(TouchPhase phase, int64_t finger, Vector2 screenPoint) override;
    bool OpenURL(const std::string& url) override;

    SDL_Window* window() const { return window_; }
    SDL_Renderer* renderer() const { return renderer_; }
    bool softwareRenderer() const { return software_; }
    ScenePainter& painter() { return *painter_; }

    // The store key of the window's size and fullscreen state (JSON, outside the records).
    static constexpr const char* kWindowStateKey = "frontline.window";

protected:
    // Records going to the background or coming back; true when that changed the state.
    bool SwitchPaused(bool paused);
    // A desktop window that loses the focus goes to the background; a browser page does only
    // when it is hidden.
    bool focusPauses_ = true;
    // The window's own events, then its conventions (F11 and Alt+Enter toggle fullscreen) on the
    // frame's keys: a driver that adds input between the two adds it to what the keys see.
    void PollEvents(InputState& input, AppEvents& events);
    void ApplyWindowKeys(InputState& input);

private:
    void HandleEvent(const SDL_Event& e, InputState& input, AppEvents& events);
    void SetFullscreen(bool on);
    void RestoreWindowState();
    void StoreWindowState();
    void SetPaused(bool paused, AppEvents& events);
    void SyncTextInput();
    void SyncScreenSaver();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<ScenePainter> painter_;
    std::unique_ptr<SdlAudioDevice> audio_;
    std::unique_ptr<GlFrameSync> frameSync_;  // null: each frame is presented as it is drawn
    SDL_Texture* captureTarget_ = nullptr;
    bool software_ = false;
    bool paused_ = false;
    bool textInput_ = false;
    int screenSaver_ = -1;  // -1 unknown, 0 off, 1 on
    SDL_FingerID finger_ = 0;
    bool fingerDown_ = false;
    bool fullscreen_ = false;
    int windowedW_ = 0, windowedH_ = 0;  // the size to keep and to come back to
    Uint64 start_ = 0;
};

}  // namespace engine
