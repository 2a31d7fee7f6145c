#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "engine/audio.h"
#include "engine/input.h"
#include "engine/math.h"

namespace engine {

struct AppEvents {
    bool paused = false;   // went to the background (minimised, focus lost)
    bool resumed = false;
    bool quit = false;     // window closed
};

// The window as the player left it: its size when not fullscreen, and whether it is fullscreen.
struct WindowState {
    int width = 0, height = 0;
    bool fullscreen = false;
};

enum class TouchPhase { Down, Move, Up };

// One interface, two drivers: headless (exact clock, scripted input, recorded audio, offscreen
// drawing) for tests and tools, and SDL (window, renderer, mouse, touch, mixer) for play.
class ScriptedInputQueue;

class Backend {
public:
    virtual ~Backend() = default;
    // True: the frames follow the real clock, catching up when late (the window the player plays
    // in); false: one tick per presented frame, whatever the time (headless, scripted). Game time
    // is exact on both (Engine).
    virtual bool realTime() const { return false; }
    // Real seconds since launch.
    virtual double RealTime() = 0;
    // Delivers this frame's input (after InputState::BeginFrame) and application events.
    virtual void PollInput(InputState& input, AppEvents& events) = 0;
    // Draws the frame (the headless driver draws only when asked for a capture).
    virtual void Present() = 0;
    // Sleeps until the real time `seconds` (RealTime's clock); returns at once when it is past.
    virtual void WaitUntil(double /*seconds*/) {}
    virtual AudioDevice& audio() = 0;
    // Writes the part of the screen inside `screenRect` (pixels, origin lower left) as PNG,
    // creating missing folders. False with a reason when it cannot.
    virtual bool CapturePng(const Rect& screenRect, const std::string& path, std::string* error) = 0;
    // Opens a web page in the platform's browser; false where the driver has none.
    virtual bool OpenURL(const std::string& /*url*/) { return false; }
    // Where scripted input goes, for drivers that take it (null otherwise).
    virtual ScriptedInputQueue* scriptedInput() { return nullptr; }
    // The window, for drivers that have one.
    virtual std::optional<WindowState> windowState() const { return std::nullopt; }
    // Hands the driver a touch as the device would deliver it (finger `finger` at a game-screen
    // point), to come in with the next frame's input. False for drivers without touch.
    virtual bool InjectTouch(TouchPhase /*phase*/, int64_t /*finger*/, Vector2 /*screenPoint*/) { return false; }
};

}  // namespace engine
