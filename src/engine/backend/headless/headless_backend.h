#pragma once
// The headless driver: no window, an exact clock, input replayed from a script, audio that plays
// nothing and records every request, and offscreen drawing for captures. It exists so tests and
// command-line tools run the very same game code without a display.
#include <cstdint>
#include <string>

#include "engine/backend/backend.h"
#include "engine/backend/scripted_input.h"

namespace engine {

class HeadlessBackend : public Backend {
public:
    double RealTime() override;
    void PollInput(InputState& input, AppEvents& events) override;
    void Present() override {}
    AudioDevice& audio() override { return audio_; }
    bool CapturePng(const Rect& screenRect, const std::string& path, std::string* error) override;

    // Queues input for a frame (frames counted as Time::frameCount: the first frame is 1).
    void Queue(ScriptedInput e) { queue_.Queue(std::move(e)); }
    ScriptedInputQueue* scriptedInput() override { return &queue_; }
    RecordingAudioDevice& recorder() { return audio_; }

private:
    ScriptedInputQueue queue_;
    RecordingAudioDevice audio_;
};

}  // namespace engine
