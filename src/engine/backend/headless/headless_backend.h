#pragma once
// The headless driver: no window, an exact clock, input replayed from a script, audio that plays
// nothing and records every request, and offscreen drawing for captures. It exists so tests and
// command-line tools run the very same game code without a display.
#include <cstdint>
#include <deque>
#include <string>

#include "engine/backend/backend.h"

namespace engine {

struct ScriptedInput {
    enum class Kind { Press, Move, Release, KeyPress, KeyRelease, Text, Background, Foreground, Quit };
    int64_t frame = 0;  // delivered at the start of this frame
    Kind kind = Kind::Move;
    Vector2 position;  // screen pixels, origin lower left
    KeyCode key = KeyCode::None;
    std::string text;
};

class HeadlessBackend : public Backend {
public:
    bool exactClock() const override { return true; }
    double RealTime() override;
    void PollInput(InputState& input, AppEvents& events) override;
    void Present() override {}
    AudioDevice& audio() override { return audio_; }
    bool CapturePng(const Rect& screenRect, const std::string& path, std::string* error) override;

    // Queues input for a frame (frames counted as Time::frameCount: the first frame is 1).
    void Queue(ScriptedInput e) { queue_.push_back(std::move(e)); }
    RecordingAudioDevice& recorder() { return audio_; }

private:
    std::deque<ScriptedInput> queue_;
    RecordingAudioDevice audio_;
    int64_t frame_ = 0;
};

}  // namespace engine
